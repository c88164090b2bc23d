// Running an outside program on a file and waiting for it: the viewer of
// the setting MMEMDIRWIN, handed the text files that views, listings and
// reports write.
//
// No shell ever sees the command: its trimmed text is split on blanks into a
// program and its arguments, the file name is one more argument, and the
// program is started directly. A file name with blanks, ";" or "$(...)"
// therefore reaches the program as it is.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

namespace console {
class Console;
}

// The viewer when the setting names none that can run here: the small
// command shipped beside the program, which shows a Windows-1252 text file
// with CR LF lines in the UTF-8 terminal through less.
inline constexpr std::string_view kDefaultViewer = "talveros-ver";

// Whether a program name is a DOS or Windows path ("C:\WINDOWS\NOTEPAD",
// "\UTIL\VER"), as old settings files hold: nothing to run on Linux.
bool is_windows_program(std::string_view program);

// The words of a command text (CP850): trimmed and split on blanks, each
// word converted to UTF-8 for the system. An empty text, or one whose
// program is a Windows path, gives the default viewer alone.
std::vector<std::string> command_words(std::string_view command_cp850);

struct LaunchResult {
  // False when the program could not be started (not found, not
  // executable); `message` then says so, for row 23.
  bool started = false;
  // The program's exit status, or -1 when it did not exit by itself.
  int exit_code = -1;
  // The signal that ended it, or 0.
  int signal = 0;
  std::string message;
  // The system's reason, when there is one.
  std::string detail;
  bool succeeded() const { return started && exit_code == 0; }
};

// What hands the terminal to the program and takes it back (the console's
// suspend and resume, which also redraws the screen). Either may be empty.
struct TerminalHandover {
  std::function<void()> suspend;
  std::function<void()> resume;
};

// The console's suspend() and resume(): the screen comes back drawn.
TerminalHandover handover_of(console::Console& console);

// Runs argv[0] (when it has no "/": the file of that name beside the running
// program if there is one, as the shipped viewer is, else searched in PATH) with the rest as its
// arguments and waits for it to end. The terminal is handed over before and
// taken back after, also when the program could not start. While it runs,
// Ctrl+C and Ctrl+\ typed at the terminal reach the program only.
LaunchResult run_program(const std::vector<std::string>& argv, const TerminalHandover& handover = {});

// command_words(command) followed by `file`, run as above.
LaunchResult run_on_file(std::string_view command_cp850, const std::filesystem::path& file,
                         const TerminalHandover& handover = {});

}  // namespace tv
