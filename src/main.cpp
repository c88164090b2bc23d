// TALVEROS: one user's run on the terminal, in the data directory it is
// started in. What the run has to say at its end (the exit message, or the
// failure that ended it) is said once the terminal is restored, so that it
// stays on the normal screen.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "app/app.h"
#include "platform/text/text.h"

namespace {

using tv::operator""_utf8;

constexpr const char* kUsage =
    "Uso: talveros [--help | --version]\n"
    "\n"
    "TALVEROS trabaja en la carpeta en que se inicia, la carpeta de datos del\n"
    "despacho para 2016 (por ejemplo /srv/despacho/RENTA16); se sale con [-] en\n"
    "el menú principal y [+] en \"¿ SEGURO ?\".\n"
    "\n"
    "Variables de entorno:\n"
    "  TALVEROS_TODAY=AAAA-MM-DD  la fecha que el programa toma por hoy\n"
    "  TALVEROS_PRINTER           la impresora: un dispositivo (/dev/lp0), un fichero,\n"
    "                             o lp:COLA / lp: para una cola de CUPS\n"
    "  NO_COLOR                   con cualquier valor, pantallas en monocromo\n"
    "  TMPDIR                     donde se crea la carpeta privada de los ficheros\n"
    "                             de texto (/tmp si no se da)\n"_utf8;

constexpr const char* kVersion = "TALVEROS 16.00, Renta y Patrimonio 2016\n";

// The program takes no arguments: --help and --version answer and end, any
// other is refused with the usage. Returns the exit status when the run
// ends here.
int command_line(int argc, char** argv, bool& ends) {
  ends = argc > 1;
  if (!ends) return EXIT_SUCCESS;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return EXIT_SUCCESS;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(kVersion, stdout);
    return EXIT_SUCCESS;
  }
  std::fprintf(stderr, "TALVEROS: argumento no admitido: %s\n\n%s", argv[1], kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool ends = false;
  if (const int status = command_line(argc, argv, ends); ends) return status;
  umask(002);  // the office's users share every file the program creates
  tv::RunEnd end;
  try {
    tv::Session s(tv::make_stoppable_terminal_console(), tv::Clock::from_environment());
    tv::ZAN(s);
    end = s.run_end;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "TALVEROS: %s\n", e.what());
    return EXIT_FAILURE;
  }
  return tv::shell_report_end(end, stdout, stderr);
}
