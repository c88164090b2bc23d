// Writers killed on a shared table with three indexes, and what the next
// open must find: every acknowledged record byte for byte, the change under
// way when the writer died either whole or not there, and every index
// holding exactly the records' keys in order. Used by the crash test of the
// table engine and, for long runs, by tools/table-crash.
//
// Kills are placed by what the writer has said through its pipe, never by
// the clock, so a loaded machine changes how long a run takes and nothing
// else: the only timeouts are hang guards.
//
// The table's fields are laid out so that each key is a run of the record's
// own bytes, which the check takes straight from the file: nothing here asks
// the engine what a key or a record should be.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/table/table.h"

namespace tv::table::crash {

// How long a wait may last before it counts as a hang. Nothing here is
// timed, so it only has to outlast the slowest machine.
constexpr std::chrono::seconds kHangGuard{120};

// flag, RENTANUM 1-3, DECLANUM 4, APARTADO 5-6, CLAVE 7-8, TEXTO 9-38,
// VALOR 39-52.
constexpr std::size_t kRecord = 53;
inline const char* const kTable = "CRASH";
inline const std::vector<std::string> kIndexes = {"CRASH1.NDX", "CRASH2.NDX", "CRASH3.NDX"};

inline std::vector<Field> fields() {
  return {{"RENTANUM", 'N', 3, 0}, {"DECLANUM", 'N', 1, 0}, {"APARTADO", 'C', 2, 0},
          {"CLAVE", 'C', 2, 0},    {"TEXTO", 'C', 30, 0},   {"VALOR", 'N', 14, 2}};
}

inline const char* const kKeys[3] = {"str(RENTANUM,3)+str(DECLANUM,1)+APARTADO",
                                     "str(RENTANUM,3)+APARTADO+str(DECLANUM,1)",
                                     "str(RENTANUM,3)+str(DECLANUM,1)+CLAVE"};

// The key of order 1..3 as the bytes of the record it is made of.
inline std::string key_of(int order, const std::string& r) {
  switch (order) {
    case 1: return r.substr(1, 3) + r.substr(4, 1) + r.substr(5, 2);
    case 2: return r.substr(1, 3) + r.substr(5, 2) + r.substr(4, 1);
    default: return r.substr(1, 3) + r.substr(4, 1) + r.substr(7, 2);
  }
}

inline bool make_table(const std::filesystem::path& dir, std::string* error) {
  WorkAreas w(dir);
  Area& a = w.area(1);
  Status s = create_table(dir, kTable, fields());
  if (s) s = a.use_exclusive(kTable);
  for (int i = 0; s && i < 3; ++i) s = a.create_index(kIndexes[static_cast<std::size_t>(i)], kKeys[i]);
  if (s) s = a.set_index(kIndexes);
  if (!s && error) *error = s.message();
  return s.ok();
}

// What a writer tells its parent through a pipe, one message a write (well
// under the pipe's atomic size): 'I' before a change, 'A' once it returned,
// 'S' when it stopped inside an append as it was told to, 'F' when a call
// failed.
struct Message {
  char kind = 0;
  char op = 0;  // 'a' append, 'u' update, 'd' delete, 'r' recall
  std::uint32_t recno = 0;  // 0 for an append not yet done
  char bytes[kRecord] = {};
};

struct Values {
  int rentanum, declanum;
  std::string apartado, clave, texto;
  long long cents;
};

// The record as a table of these fields holds it, written out by hand.
inline std::string record_of(char flag, const Values& v) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%c%3d%1d%-2.2s%-2.2s%-30.30s%11lld.%02lld", flag, v.rentanum, v.declanum,
                v.apartado.c_str(), v.clave.c_str(), v.texto.c_str(), v.cents / 100, v.cents % 100);
  return std::string(buf, kRecord);
}

inline std::vector<FieldValue> values_of(const Values& v) {
  return {{"RENTANUM", Value::number(v.rentanum)},           {"DECLANUM", Value::number(v.declanum)},
          {"APARTADO", Value::text(v.apartado)},             {"CLAVE", Value::text(v.clave)},
          {"TEXTO", Value::text(v.texto)},                   {"VALOR", Value::number(Decimal(v.cents) / Decimal(100))}};
}

inline Values random_values(std::mt19937& rng, const std::string& texto) {
  static const char* const sections[] = {"A1", "B2", "C1", "F2", "J4"};
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::string clave = {static_cast<char>('A' + pick(0, 25)), static_cast<char>('A' + pick(0, 25))};
  return {pick(1, 40), pick(0, 3), sections[pick(0, 4)], clave, texto,
          std::uniform_int_distribution<long long>(0, 99999999999LL)(rng)};
}

inline void send(int fd, const Message& m) {
  const char* p = reinterpret_cast<const char*>(&m);
  std::size_t left = sizeof m;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) _exit(4);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

inline void fail_child(int fd, const Status& s) {
  Message m{'F', 0, 0, {}};
  std::snprintf(m.bytes, sizeof m.bytes, "%s", s.message().c_str());
  send(fd, m);
  _exit(3);
}

// Whether something came down the pipe, without waiting.
inline bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// A single-attempt call tried again while another user holds what it
// needs, up to the hang guard.
inline Status retry_busy(const std::function<Status()>& attempt) {
  const auto until = std::chrono::steady_clock::now() + kHangGuard;
  Status s = attempt();
  while (s.is_busy() && std::chrono::steady_clock::now() < until) {
    ::usleep(200);
    s = attempt();
  }
  return s;
}

// How a writer runs.
struct WriterPlan {
  unsigned seed = 1;
  int id = 1;
  // The only writer: it may change every record (`known` of them when it
  // starts), not only those it appended.
  bool sole = false;
  std::uint32_t known = 0;
  // When not negative, the first append from change `stop_at` on stops
  // between its record write and its count write (every index marked as
  // being written, the count not raised), says so with 'S' and waits there
  // to be killed.
  long stop_at = -1;
  // When set, the writer ends before its next change once something came
  // down this pipe.
  int quit_fd = -1;
};

// A writer, in a child process: appends, updates of every field of records
// it owns, deletions and recalls, until killed or told to quit.
[[noreturn]] inline void writer(const std::filesystem::path& dir, int fd, const WriterPlan& plan) {
  std::mt19937 rng(plan.seed);
  WorkAreas w(dir);
  Area& a = w.area(1);
  if (Status s = a.use_shared(kTable); !s) fail_child(fd, s);
  if (Status s = a.set_index(kIndexes); !s) fail_child(fd, s);
  w.set_deleted_hidden(false);
  long n = 0;
  if (plan.stop_at >= 0) {
    a.set_append_hook([&n, stop_at = plan.stop_at, fd] {
      if (n < stop_at) return;
      send(fd, Message{'S', 'a', 0, {}});
      for (;;) ::pause();
    });
  }
  std::vector<std::uint32_t> owned;
  if (plan.sole) {
    for (std::uint32_t r = 1; r <= plan.known; ++r) owned.push_back(r);
  }
  const std::string tag = "W" + std::to_string(plan.id) + "-";
  for (;; ++n) {
    if (plan.quit_fd >= 0 && readable(plan.quit_fd)) _exit(0);
    const int dice = std::uniform_int_distribution<int>(0, 99)(rng);
    Message m;
    m.kind = 'I';
    if (dice < 8) {
      // A run of appends in one change.
      const int k = std::uniform_int_distribution<int>(2, 6)(rng);
      std::vector<std::vector<FieldValue>> lists;
      std::vector<Message> intents;
      for (int i = 0; i < k; ++i) {
        const Values v = random_values(rng, tag + std::to_string(n) + "." + std::to_string(i));
        Message one{'I', 'a', 0, {}};
        std::memcpy(one.bytes, record_of(' ', v).data(), kRecord);
        send(fd, one);
        intents.push_back(one);
        lists.push_back(values_of(v));
      }
      if (Status s = a.append_records(lists); !s) fail_child(fd, s);
      const std::uint32_t first = a.recno() - static_cast<std::uint32_t>(k) + 1;
      for (int i = 0; i < k; ++i) {
        intents[static_cast<std::size_t>(i)].kind = 'A';
        intents[static_cast<std::size_t>(i)].recno = first + static_cast<std::uint32_t>(i);
        owned.push_back(first + static_cast<std::uint32_t>(i));
        send(fd, intents[static_cast<std::size_t>(i)]);
      }
      continue;
    }
    if (dice < 45 || owned.empty()) {
      const Values v = random_values(rng, tag + std::to_string(n));
      m.op = 'a';
      std::memcpy(m.bytes, record_of(' ', v).data(), kRecord);
      send(fd, m);
      const std::vector<FieldValue> list = values_of(v);
      if (Status s = retry_busy([&] { return a.append_record(list); }); !s) fail_child(fd, s);
      m.recno = a.recno();
      a.unlock();
      owned.push_back(m.recno);
    } else {
      m.recno = owned[std::uniform_int_distribution<std::size_t>(0, owned.size() - 1)(rng)];
      if (Status s = a.go(m.recno); !s) fail_child(fd, s);
      Status s = retry_busy([&] { return a.lock_record(); });
      if (!s) fail_child(fd, s);
      if (dice < 80) {
        const std::string texto = a.text("TEXTO");
        const Values v = random_values(rng, texto.substr(0, texto.find(' ')));
        m.op = 'u';
        std::memcpy(m.bytes, record_of(a.deleted() ? '*' : ' ', v).data(), kRecord);
        send(fd, m);
        const std::vector<FieldValue> list = values_of(v);
        s = a.replace(list);
      } else {
        m.op = a.deleted() ? 'r' : 'd';
        send(fd, m);
        s = m.op == 'd' ? a.delete_record() : a.recall();
      }
      if (!s) fail_child(fd, s);
      a.unlock();
    }
    m.kind = 'A';
    send(fd, m);
  }
}

// Forks a writer that follows `plan`; `fd` gets the end of the pipe its
// messages come through. -1 when no process or pipe could be made.
inline pid_t start_writer(const std::filesystem::path& dir, const WriterPlan& plan, int& fd) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  // Room for what a writer sends while its parent reads another pipe.
  ::fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A writer never outlives a parent that died before it could kill it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(fds[0]);
    writer(dir, fds[1], plan);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return -1;
  }
  fd = fds[0];
  return pid;
}

// What the parent knows: every acknowledged record, and the changes a dead
// writer had under way.
struct Expected {
  std::vector<std::string> records;  // by recno - 1
  std::vector<Message> pending;      // announced, never acknowledged
  long acknowledged = 0;

  void take(const Message& m, std::vector<Message>& open) {
    if (m.kind == 'I') {
      open.push_back(m);
      return;
    }
    // The announcement this acknowledges: an append's by its bytes (a run
    // announces several), any other change's by its record.
    const auto it = std::find_if(open.begin(), open.end(), [&](const Message& o) {
      return o.op == m.op && (m.op == 'a' ? std::memcmp(o.bytes, m.bytes, kRecord) == 0 : o.recno == m.recno);
    });
    if (it != open.end()) open.erase(it);
    ++acknowledged;
    if (m.op == 'a') {
      if (records.size() < m.recno) records.resize(m.recno);
      records[m.recno - 1].assign(m.bytes, kRecord);
    } else if (m.op == 'u') {
      records[m.recno - 1].assign(m.bytes, kRecord);
    } else {
      records[m.recno - 1][0] = m.op == 'd' ? '*' : ' ';
    }
  }
};

struct Report {
  int kills = 0;
  int early = 0;        // kills after the writer's first 0-2 messages
  int stopped = 0;      // kills inside an append the writer stopped in
  int announced = 0;    // kills at the announcement of a change
  long records_checked = 0;
  long entries_checked = 0;
  long acknowledged = 0;
  int rebuilt = 0;          // checks that found an index rebuilt
  int indexes_rebuilt = 0;  // the index files those checks named
  int whole = 0;            // changes under way found done
  int undone = 0;           // and found not done
  std::vector<std::string> faults;
};

// The new bytes a pending change would give the record it names.
inline std::string pending_bytes(const Message& m, const std::string& before) {
  if (m.op == 'd' || m.op == 'r') {
    std::string r = before;
    r[0] = m.op == 'd' ? '*' : ' ';
    return r;
  }
  return std::string(m.bytes, kRecord);
}

// Opens the table as the next user would, lets the engine mend what it
// finds, then compares the file with what was acknowledged and every index
// with a sort of the records. The expected state takes what the pending
// changes left.
inline void check(const std::filesystem::path& dir, Expected& e, Report& r) {
  auto fault = [&](const std::string& what) { r.faults.push_back(what); };
  WorkAreas w(dir);
  w.set_deleted_hidden(false);
  Area& a = w.area(1);
  Status s = a.use_shared(kTable);
  if (s) s = a.set_index(kIndexes);
  if (s) s = a.go_top();
  if (!s) return fault("the table does not open: " + s.message());
  if (const std::string notice = w.take_notice(); !notice.empty()) {
    ++r.rebuilt;
    for (const std::string& name : kIndexes) r.indexes_rebuilt += notice.find(name) != std::string::npos;
  }
  std::string bytes;
  if (!files::read_all(dir / (std::string(kTable) + ".DBF"), bytes)) return fault("the table cannot be read");
  const std::uint32_t count = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8 |
                              static_cast<unsigned char>(bytes[6]) << 16 |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
  const std::size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
  if (bytes.size() < header + count * kRecord) return fault("the table is shorter than its count");
  std::vector<std::string> disk(count);
  for (std::uint32_t i = 0; i < count; ++i) disk[i] = bytes.substr(header + i * kRecord, kRecord);

  std::vector<Message> appends;
  for (const Message& m : e.pending) {
    if (m.op == 'a') appends.push_back(m);
  }
  if (e.records.size() > count) {
    fault("acknowledged records lost: the table counts " + std::to_string(count) + " of " +
          std::to_string(e.records.size()));
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t recno = i + 1;
    ++r.records_checked;
    if (i < e.records.size() && !e.records[i].empty()) {
      if (disk[i] == e.records[i]) {
        bool pending = false;
        for (const Message& m : e.pending) pending = pending || (m.op != 'a' && m.recno == recno);
        if (pending) ++r.undone;
        continue;
      }
      bool matched = false;
      for (const Message& m : e.pending) {
        if (m.op != 'a' && m.recno == recno && disk[i] == pending_bytes(m, e.records[i])) matched = true;
      }
      if (!matched) {
        fault("record " + std::to_string(recno) + " is [" + disk[i] + "], acknowledged as [" + e.records[i] + "]");
      } else {
        ++r.whole;
      }
      e.records[i] = disk[i];
      continue;
    }
    auto it = std::find_if(appends.begin(), appends.end(),
                           [&](const Message& m) { return disk[i] == std::string(m.bytes, kRecord); });
    if (it == appends.end()) {
      fault("record " + std::to_string(recno) + " [" + disk[i] + "] was never written");
    } else {
      appends.erase(it);
      ++r.whole;
    }
    if (e.records.size() < recno) e.records.resize(recno);
    e.records[i] = disk[i];
  }
  r.undone += static_cast<int>(appends.size());
  e.pending.clear();

  for (int order = 1; order <= 3; ++order) {
    std::vector<std::pair<std::string, std::uint32_t>> want;
    for (std::uint32_t i = 0; i < count; ++i) want.emplace_back(key_of(order, disk[i]), i + 1);
    std::sort(want.begin(), want.end());
    std::vector<std::uint32_t> got;
    if (s = a.set_order(order); s) s = a.go_top();
    while (s && !a.eof() && got.size() <= count) {
      got.push_back(a.recno());
      s = a.skip();
    }
    if (!s) return fault("order " + std::to_string(order) + ": " + s.message());
    r.entries_checked += static_cast<long>(got.size());
    std::vector<std::uint32_t> want_recnos;
    for (const auto& [key, recno] : want) want_recnos.push_back(recno);
    if (got != want_recnos) {
      fault("order " + std::to_string(order) + " holds " + std::to_string(got.size()) + " entries out of step with " +
            std::to_string(count) + " records");
    }
    // A seek on the key of a record of the middle finds the first of its key.
    if (count > 0) {
      const auto& [key, recno] = want[want.size() / 2];
      const auto first = std::lower_bound(want.begin(), want.end(), std::make_pair(key, std::uint32_t{0}));
      if (s = a.seek(key); !s || !a.found() || a.recno() != first->second) {
        fault("order " + std::to_string(order) + ": a seek of [" + key + "] misses record " +
              std::to_string(first->second));
      }
    }
  }
}

// What a reading of a writer's messages met.
struct Tally {
  long messages = 0;
  long acknowledged = 0;
  bool reached = false;  // it stopped at the message it was asked to stop at
};

// True of the message after which a reading stops.
using StopAt = std::function<bool(const Message&, const Tally&)>;

// Reads a writer's messages one by one until `at` is true of the last one
// read, until the writer has ended, or, when `ready_only`, until no more is
// there. A writer silent for the hang guard is a fault.
inline Tally drain(int fd, std::vector<Message>& open, Expected& e, std::vector<std::string>& faults,
                   const StopAt& at = {}, bool ready_only = false) {
  const int guard_ms = static_cast<int>(std::chrono::milliseconds(kHangGuard).count());
  Message m;
  std::size_t have = 0;
  Tally t;
  for (;;) {
    const bool waiting = !ready_only || have > 0;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, waiting ? guard_ms : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && !waiting) return t;
    if (ready <= 0) {
      faults.push_back("a writer sent nothing for " + std::to_string(kHangGuard.count()) + " s");
      return t;
    }
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(&m) + have, sizeof m - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return t;
    have += static_cast<std::size_t>(n);
    if (have < sizeof m) continue;
    have = 0;
    ++t.messages;
    if (m.kind == 'F') {
      faults.push_back(std::string("a writer failed: ") + std::string(m.bytes, strnlen(m.bytes, kRecord)));
    } else if (m.kind != 'S') {
      e.take(m, open);
      if (m.kind == 'A') ++t.acknowledged;
    }
    if (at && at(m, t)) {
      t.reached = true;
      return t;
    }
  }
}

// Where a kill lands, by what the writer has said so far.
struct Placement {
  enum Kind { Early, InAppend, AtAnnouncement } kind;
  // Early: the messages read first (0: the kill follows the fork).
  // InAppend: the change from which the writer stops in its first append.
  // AtAnnouncement: the changes acknowledged before the announcement.
  long n;
};

inline bool lands(const Placement& p, const Message& m, const Tally& t) {
  switch (p.kind) {
    case Placement::Early: return t.messages >= p.n;
    case Placement::InAppend: return m.kind == 'S';
    case Placement::AtAnnouncement: return m.kind == 'I' && t.acknowledged >= p.n;
  }
  return false;
}

// Reads a writer's messages up to where its kill is placed, kills it there,
// and reads what it sent before it died. Whether the kill landed where it
// was placed.
inline bool kill_at(pid_t pid, int fd, const Placement& p, std::vector<Message>& open, Expected& e,
                    std::vector<std::string>& faults) {
  bool landed = p.kind == Placement::Early && p.n == 0;
  if (!landed) {
    landed = drain(fd, open, e, faults, [&](const Message& m, const Tally& t) { return lands(p, m, t); }).reached;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  drain(fd, open, e, faults);
  if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
    faults.push_back("the writer ended by itself: status " + std::to_string(status));
  }
  if (!landed) faults.push_back("the writer never came to where its kill was placed");
  return landed;
}

// Every fourth kill from the first is early: its writer dies in its open,
// the rebuilds it makes, or its first change. Every fourth from the second
// lands inside an append the writer was told to stop in, the first from one
// of its first max_acks changes on. The others land at the announcement of
// a change once min_acks to max_acks changes were acknowledged.
inline Placement placement(int k, std::mt19937& rng, int min_acks, int max_acks) {
  auto pick = [&](int lo, int hi) { return static_cast<long>(std::uniform_int_distribution<int>(lo, hi)(rng)); };
  switch (k % 4) {
    case 0: return {Placement::Early, pick(0, 2)};
    case 1: return {Placement::InAppend, pick(0, max_acks)};
    default: return {Placement::AtAnnouncement, pick(min_acks, max_acks)};
  }
}

// `kills` runs of a sole writer, each killed where placement() puts it and
// followed by the check.
inline Report run(const std::filesystem::path& dir, int kills, unsigned seed, int min_acks, int max_acks) {
  Report r;
  Expected e;
  std::string error;
  if (!make_table(dir, &error)) {
    r.faults.push_back("the table cannot be made: " + error);
    return r;
  }
  std::mt19937 rng(seed);
  for (int k = 0; k < kills && r.faults.empty(); ++k) {
    const Placement p = placement(k, rng, min_acks, max_acks);
    WriterPlan plan;
    plan.seed = static_cast<unsigned>(rng());
    plan.sole = true;
    plan.known = static_cast<std::uint32_t>(e.records.size());
    if (p.kind == Placement::InAppend) plan.stop_at = p.n;
    int fd = -1;
    const pid_t pid = start_writer(dir, plan, fd);
    if (pid < 0) {
      r.faults.push_back("no writer could be started");
      break;
    }
    std::vector<Message> open;
    const bool landed = kill_at(pid, fd, p, open, e, r.faults);
    ::close(fd);
    ++r.kills;
    if (p.kind == Placement::Early) ++r.early;
    if (p.kind == Placement::AtAnnouncement) ++r.announced;
    if (p.kind == Placement::InAppend && landed) ++r.stopped;
    e.pending = open;
    const int whole = r.whole, undone = r.undone, indexes = r.indexes_rebuilt;
    check(dir, e, r);
    if (p.kind != Placement::InAppend || !landed) continue;
    // The stopped append had written its records and marked every index,
    // and not raised the count: the table is as before, every index rebuilt.
    if (open.empty() || r.whole != whole || r.undone - undone != static_cast<int>(open.size())) {
      r.faults.push_back("kill " + std::to_string(k) + ": the " + std::to_string(open.size()) +
                         " records of the stopped append were not all undone");
    }
    if (r.indexes_rebuilt - indexes != static_cast<int>(kIndexes.size())) {
      r.faults.push_back("kill " + std::to_string(k) + ": " + std::to_string(r.indexes_rebuilt - indexes) +
                         " indexes rebuilt after the stopped append");
    }
  }
  r.acknowledged = e.acknowledged;
  return r;
}

}  // namespace tv::table::crash
