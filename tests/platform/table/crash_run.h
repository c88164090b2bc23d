// Writers killed at random moments on a shared table with three indexes,
// and what the next open must find: every acknowledged record byte for byte,
// the change under way when the writer died either whole or not there, and
// every index holding exactly the records' keys in order. Used by the crash
// test of the table engine and, for long runs, by tools/table-crash.
//
// The table's fields are laid out so that each key is a run of the record's
// own bytes, which the check takes straight from the file: nothing here asks
// the engine what a key or a record should be.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/table/table.h"

namespace tv::table::crash {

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
// under the pipe's atomic size): 'I' before a change, 'A' once it returned.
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

// A writer, in a child process: appends, updates of every field of records
// it owns, deletions and recalls, until killed or `ops` are done. `owned`
// holds the records it may change (those it appended, or every record when
// it is the only writer: then `sole`).
inline void writer(const std::filesystem::path& dir, int fd, unsigned seed, int id, bool sole, long ops,
                   std::uint32_t known) {
  std::mt19937 rng(seed);
  WorkAreas w(dir);
  Area& a = w.area(1);
  if (Status s = a.use_shared(kTable); !s) fail_child(fd, s);
  if (Status s = a.set_index(kIndexes); !s) fail_child(fd, s);
  w.set_deleted_hidden(false);
  std::vector<std::uint32_t> owned;
  if (sole) {
    for (std::uint32_t r = 1; r <= known; ++r) owned.push_back(r);
  }
  for (long n = 0; n < ops; ++n) {
    const int dice = std::uniform_int_distribution<int>(0, 99)(rng);
    Message m;
    m.kind = 'I';
    if (dice < 8) {
      // A run of appends in one change.
      const int k = std::uniform_int_distribution<int>(2, 6)(rng);
      std::vector<std::vector<FieldValue>> lists;
      std::vector<Message> intents;
      for (int i = 0; i < k; ++i) {
        const Values v = random_values(rng, "W" + std::to_string(id) + "-" + std::to_string(n) + "." + std::to_string(i));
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
      const Values v = random_values(rng, "W" + std::to_string(id) + "-" + std::to_string(n));
      m.op = 'a';
      std::memcpy(m.bytes, record_of(' ', v).data(), kRecord);
      send(fd, m);
      const std::vector<FieldValue> list = values_of(v);
      Status s = a.append_record(list);
      for (int tries = 0; s.is_busy() && tries < 1000; ++tries) {
        ::usleep(200);
        s = a.append_record(list);
      }
      if (!s) fail_child(fd, s);
      m.recno = a.recno();
      a.unlock();
      owned.push_back(m.recno);
    } else {
      m.recno = owned[std::uniform_int_distribution<std::size_t>(0, owned.size() - 1)(rng)];
      if (Status s = a.go(m.recno); !s) fail_child(fd, s);
      Status s = a.lock_record();
      for (int tries = 0; s.is_busy() && tries < 1000; ++tries) {
        ::usleep(200);
        s = a.lock_record();
      }
      if (!s) fail_child(fd, s);
      if (dice < 80) {
        const std::string tag = a.text("TEXTO");
        const Values v = random_values(rng, tag.substr(0, tag.find(' ')));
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
  _exit(0);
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
  long records_checked = 0;
  long entries_checked = 0;
  long acknowledged = 0;
  int rebuilt = 0;      // checks that found an index rebuilt
  int whole = 0;        // changes under way found done
  int undone = 0;       // and found not done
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
  if (!w.take_notice().empty()) ++r.rebuilt;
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

// Reads what a writer sent until `until`, or until it ends when `until` is
// not set; how many messages came.
inline long drain(int fd, std::vector<Message>& open, Expected& e,
                  std::optional<std::chrono::steady_clock::time_point> until, std::vector<std::string>& faults) {
  Message m;
  std::size_t have = 0;
  long got = 0;
  for (;;) {
    int timeout = -1;
    if (until && have == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return got;
      timeout = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeout) <= 0) {
      if (until) continue;
      return got;
    }
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(&m) + have, sizeof m - have);
    if (n <= 0) return got;
    have += static_cast<std::size_t>(n);
    if (have < sizeof m) continue;
    have = 0;
    ++got;
    if (m.kind == 'F') {
      faults.push_back(std::string("a writer failed: ") + std::string(m.bytes, strnlen(m.bytes, kRecord)));
    } else {
      e.take(m, open);
    }
  }
}

// `kills` runs of a writer killed after a random time between min_ms and
// max_ms, each followed by the check.
inline Report run(const std::filesystem::path& dir, int kills, unsigned seed, int min_ms, int max_ms) {
  Report r;
  Expected e;
  std::string error;
  if (!make_table(dir, &error)) {
    r.faults.push_back("the table cannot be made: " + error);
    return r;
  }
  std::mt19937 rng(seed);
  for (int k = 0; k < kills && r.faults.empty(); ++k) {
    int fds[2];
    if (::pipe(fds) != 0) {
      r.faults.push_back("no pipe");
      break;
    }
    const unsigned child_seed = static_cast<unsigned>(rng());
    const auto known = static_cast<std::uint32_t>(e.records.size());
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      writer(dir, fds[1], child_seed, 1, true, 1000000, known);
    }
    ::close(fds[1]);
    std::vector<Message> open;
    // Most kills land among the writer's changes, timed from its first one
    // (a loaded machine may take a while to start it); some land anywhere,
    // its open and the rebuilds it makes included.
    const bool from_start = rng() % 4 == 0;
    const auto started = std::chrono::steady_clock::now();
    while (!from_start && drain(fds[0], open, e, std::chrono::steady_clock::now() + std::chrono::milliseconds(2),
                                r.faults) == 0 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
    }
    const int wait_ms = std::uniform_int_distribution<int>(min_ms, max_ms)(rng);
    drain(fds[0], open, e, std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms), r.faults);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    drain(fds[0], open, e, std::nullopt, r.faults);
    ::close(fds[0]);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      r.faults.push_back("the writer ended by itself: status " + std::to_string(status));
    }
    ++r.kills;
    e.pending = open;
    check(dir, e, r);
  }
  r.acknowledged = e.acknowledged;
  return r;
}

}  // namespace tv::table::crash
