// Positioned output: text written at a row and column to the screen, to the
// printer on the parallel port, or to a text file that printer output was
// redirected to. Rows and columns count from 0 on all three.
//
// Paper cannot go back, so the printer keeps the row and column of its head:
// a row below the current one is reached with CR LF per row, a row above
// ejects the page (FF) and starts again at row 0, and blanks lead up to the
// column. A column left of the current one returns the carriage (CR) on the
// port and prints over what is there; a text file cannot be overprinted, so
// there the text continues at the current column. Lines end in CR LF in the
// file too: the viewers these files are handed to expect the DOS convention.
//
// Text is written as the bytes given (CP850, or whatever the caller already
// converted it to). Every byte of a text counts as one column, printer
// control codes included, as the print layouts assume: a text ending in LF CR
// leaves the tracked row where it was, so the next row below gets a blank
// line in between.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

namespace console {
class Console;
}

// The printer: TALVEROS_PRINTER from the environment, else /dev/lp0. It is a
// port (a device node), a file (created when missing), or "lp:QUEUE" for a
// queue of the system's print spooler ("lp:" alone for its default queue).
std::string printer_port_path();
// The queue TALVEROS_PRINTER names ("" for the default one), or nullopt
// when the printer is a port or a file.
std::optional<std::string> printer_queue();
// The printer can take a job now, without waiting and without creating
// anything: the port or file opens for writing at once (a missing file
// outside /dev can be created in its folder), or the queue exists, is not
// stopped and accepts jobs as lpstat reports.
bool printer_ready();
// Why not, in the words row 23 shows (CP850), "" when it is ready: "¡
// IMPRESORA NO PREPARADA !" for a port or a file; for a queue, naming it,
// that it does not exist, is stopped or does not accept jobs, or that there
// is no default queue or no spooler answering.
std::string printer_problem();

class Printer {
 public:
  enum class Kind { Port, File };

  Printer() = default;
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Opens the port (printer_port_path()) or creates `path` anew (a new file
  // under the name, whoever has the old one open keeps it); any output open
  // before is closed first. The head starts at row 0,
  // column 0. False with error() when it cannot. On a spooler queue the
  // output is gathered whole and close() hands it to lp as one raw job.
  bool open_port();
  bool redirect(const std::filesystem::path& path);
  // Closes the output, adding nothing to it. False when a write or the
  // close failed since the output was opened, or the spooler refused the
  // job (error() then holds what lp said).
  bool close();
  bool is_open() const { return fd_ >= 0; }
  Kind kind() const { return kind_; }

  // The head to (row, col) by the rules above, then the text. False when
  // nothing is open or the bytes could not be written. Bytes are written in
  // large pieces (a redirected file in one, at close), so a failure may
  // show only at the next eject or at close(); it stays until close(), so a
  // caller checking only at the end still hears of it.
  bool write_at(int row, int col, std::string_view bytes);
  // The head to (row, col) without text.
  bool move_to(int row, int col) { return write_at(row, col, {}); }
  // Form feed, and on the port everything gathered written out; the head
  // at row 0, column 0.
  bool eject();
  // The head's position as the caller says it is, writing nothing.
  void set_position(int row, int col);

  int row() const { return row_; }
  int col() const { return col_; }
  // What went wrong last, "" when nothing did.
  const std::string& error() const { return error_; }
  // When a job for a spooler queue failed at close: what row 23 says of it
  // (CP850), naming the queue as printer_problem() does, or that the queue
  // refused the job; "" otherwise, when the caller's own message stands.
  const std::string& problem() const { return problem_; }
  // problem() when there is one, else `otherwise`: the row-23 message of a
  // failed close.
  std::string problem_or(std::string_view otherwise) const {
    return problem_.empty() ? std::string(otherwise) : problem_;
  }

 private:
  bool open_fd(int fd, Kind kind, const std::string& what);
  bool emit(const std::string& bytes);
  bool flush_due() const;
  bool flush();
  // The gathered job handed to the spooler; a refusal fails the close.
  void send_job();

  // Output is gathered here. On the port it is written in large pieces:
  // at an eject, at close and whenever this much is waiting; a redirected
  // file gets it whole at close.
  static constexpr std::size_t kFlushAt = 16384;
  std::string pending_;
  // Where write_at puts bytes that cannot be written.
  std::string lost_;

  int fd_ = -1;
  Kind kind_ = Kind::Port;
  // The file redirect() made, for the file layer's change hook.
  std::filesystem::path file_;
  // The spooler queue the gathered job goes to at close, when the port is one.
  std::optional<std::string> queue_;
  int row_ = 0, col_ = 0;
  bool failed_ = false;
  std::string error_;
  std::string problem_;
};

// Where positioned output goes now: the screen, or the printer (the port
// or the file it was redirected to). The program switches between them
// while a view or a listing runs, so both live here side by side.
class Device {
 public:
  enum class Target { Screen, Printer };

  explicit Device(console::Console& screen) : screen_(screen) {}

  void set_target(Target target) { target_ = target; }
  Target target() const { return target_; }
  Printer& printer() { return printer_; }

  // The text at (row, col) of the target: on the screen through the console
  // (clipped at its edges), on the printer by the rules of the head.
  bool write_at(int row, int col, std::string_view bytes);
  // Ejects the printer's page, whichever the target.
  bool eject() { return printer_.eject(); }
  // The target's position after the last output: the screen's cursor or the
  // printer's head.
  int row() const;
  int col() const;

 private:
  console::Console& screen_;
  Printer printer_;
  Target target_ = Target::Screen;
};

}  // namespace tv
