// TALVEROS: one user's run on the terminal, in the data directory it is
// started in.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "shell/shell.h"

int main() {
  umask(002);  // the office's users share every file the program creates
  try {
    tv::Session s(tv::make_stoppable_terminal_console(), tv::Clock::from_environment());
    tv::ZAN(s);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "TALVEROS: %s\n", e.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
