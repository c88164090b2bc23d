// Private to platform/device: the few calls the printer makes to the
// system's print spooler (lpstat and lp, found in PATH).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tv::spooler {

enum class Capture { Output, Errors, Both };

struct Outcome {
  bool started = false;
  int exit_code = -1;
  // What the program printed on the captured stream, trimmed; or why it
  // could not be run.
  std::string text;
  bool ok() const { return started && exit_code == 0; }
};

// Runs argv[0] from PATH with the rest as arguments, its standard input
// read from `input_fd` (from the start of what is there; /dev/null when
// negative), and waits for it. One of its output streams is captured, the
// other dropped, or both are captured together.
Outcome run(std::vector<std::string> argv, int input_fd, Capture capture);

// The spooler's default queue, when it has one.
std::optional<std::string> default_queue();

// What stands between a queue and a job, as lpstat tells it.
enum class QueueState { Ready, NoDefault, Missing, Stopped, Rejecting, NoSpooler };
struct QueueStatus {
  QueueState state = QueueState::NoSpooler;
  std::string name;    // the queue asked about: the default one's own name for ""
  std::string detail;  // lpstat's own words when not ready (the stopped queue's reason)
};
// The queue ("" for the default): whether it exists, is enabled and
// accepts jobs.
QueueStatus queue_status(const std::string& queue);

// Sends what `job_fd` holds, from its start, to the queue ("" for the
// default) as one raw job: the bytes reach the printer unchanged. "" when
// the spooler took it, else why not (lp's own words included).
std::string submit(const std::string& queue, int job_fd);

}  // namespace tv::spooler
