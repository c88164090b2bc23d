// The waiting discipline of every write to a shared table: an attempt that
// another user's lock refuses is tried again every half second, for a time
// or for as long as it takes. A failure of another kind is not a wait: it
// is shown and reported.
#include <chrono>
#include <functional>

#include "platform/text/text.h"
#include "shell/records.h"
#include "shell/records_ui.h"
#include "shell/session.h"

namespace tv {

namespace {

using Attempt = std::function<table::Status()>;

// Half a second of keyboard wait; a key ends it early and is consumed.
void wait_half_second(Session& s) { s.con.read_key_for(std::chrono::milliseconds(500)); }

// The outcome of one attempt: true on success, false to wait and try again;
// anything but a lock conflict ends the retries through `failed`.
bool try_once(Session& s, const Attempt& attempt, bool& failed) {
  table::Status st = attempt();
  if (st.ok()) return true;
  if (!st.is_busy()) {
    failed = true;
    records_ui::show_failure(s, st);
  }
  return false;
}

// One attempt at once; then, while waiting for ever or while time is left,
// another attempt and a half-second wait. Two seconds make five attempts
// and four waits.
bool retry_then_wait(Session& s, int seconds, const Attempt& attempt) {
  bool failed = false;
  if (try_once(s, attempt, failed)) return true;
  for (int halves = seconds * 2; !failed && (seconds == 0 || halves > 0); --halves) {
    if (try_once(s, attempt, failed)) return true;
    if (!failed) wait_half_second(s);
  }
  return false;
}

// One attempt at once, then a half-second wait before each further one.
bool wait_then_retry(Session& s, int seconds, const Attempt& attempt) {
  bool failed = false;
  if (try_once(s, attempt, failed)) return true;
  for (int halves = seconds * 2; !failed && (seconds == 0 || halves > 0); --halves) {
    wait_half_second(s);
    if (try_once(s, attempt, failed)) return true;
  }
  return false;
}

table::Area& selected(Session& s) { return s.areas->current(); }

}  // namespace

bool RECLOCK(Session& s, int seconds) {
  return retry_then_wait(s, seconds, [&s] { return selected(s).lock_record(); });
}

bool RECLOCK(Session& s, int seconds, std::uint32_t recno) {
  return retry_then_wait(s, seconds, [&s, recno] { return selected(s).lock_record(recno); });
}

bool ADDREC(Session& s, int seconds) {
  return retry_then_wait(s, seconds, [&s] { return selected(s).append_blank(); });
}

bool ADDREC(Session& s, int seconds, std::span<const table::FieldValue> values) {
  return retry_then_wait(s, seconds, [&s, values] { return selected(s).append_record(values); });
}

bool NETUSE(Session& s, std::string_view file, bool exclusive, int seconds) {
  return retry_then_wait(s, seconds, [&s, file, exclusive] { return selected(s).use(file, {}, exclusive); });
}

bool FILLOCK(Session& s, int seconds) {
  return wait_then_retry(s, seconds, [&s] { return selected(s).lock_file(); });
}

}  // namespace tv
