// TALVEROS: one user's run on the terminal, in the data directory it is
// started in. What the run has to say at its end (the exit message, or the
// failure that ended it) is said once the terminal is restored, so that it
// stays on the normal screen.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/app.h"

int main() {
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
