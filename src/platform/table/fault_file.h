// In-memory files for the tests of the layers above the file layer: a
// MemStore is a little disk of named files that can run out of space, turn a
// file read-only, or "crash" and lose every write that was not synced, as a
// power cut would. Files opened on one store share their contents and their
// byte-range locks, and two opens contend like two users.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/table/file.h"

namespace tv::table {

class MemStore {
 public:
  MemStore() : state_(std::make_shared<State>()) {}

  std::unique_ptr<File> open(const std::string& name, OpenMode mode, IoError* error);

  // Writes that would make the store hold more than `bytes` in all its files
  // fail as a full disk does, having written what fits; nullopt lifts the
  // limit.
  void set_capacity(std::optional<std::uint64_t> bytes);
  // Writes and truncations of an existing file fail from now on, through
  // every open, and it can be opened for reading only.
  void set_read_only(const std::string& name, bool read_only);
  // Every file goes back to what it held at its last sync, every lock is
  // dropped and every File opened before stops working.
  void crash();
  // What a process killed at once leaves: every write it made stays, synced
  // or not, but its locks are dropped and every File opened before stops
  // working.
  void kill();
  // Counted writes (truncations count too), for tests that fail or stop at
  // every step of an operation: how many there have been, and from which
  // one on they fail as on a full disk (fail_from) or after which one the
  // writer is killed as kill() does (kill_after). nullopt lifts either.
  std::uint64_t writes() const;
  void fail_from(std::optional<std::uint64_t> nth_write);
  void kill_after(std::optional<std::uint64_t> nth_write);
  // The names of the files the store holds.
  std::vector<std::string> names() const;

  bool exists(const std::string& name) const;
  // The current contents (written, synced or not).
  std::string contents(const std::string& name) const;
  // Replaces a file's contents as if written and synced.
  void put(const std::string& name, std::string bytes);

  struct Range {
    std::uint64_t begin, end;  // [begin, end)
    LockKind kind;
  };
  struct Node {
    std::string data, synced;
    bool read_only = false;
    std::map<int, std::vector<Range>> locks;  // by open
  };
  struct State {
    mutable std::mutex mutex;
    std::condition_variable lock_released;
    // By name; a file renamed over another leaves the other to those who
    // have it open, as a disk does.
    std::map<std::string, std::shared_ptr<Node>> nodes;
    std::optional<std::uint64_t> capacity;
    int generation = 0;
    int next_open = 1;
    std::uint64_t writes = 0;
    std::optional<std::uint64_t> fail_from, kill_after;
  };

  // open() on the state of a store, for its files' reopen() and
  // create_beside().
  static std::unique_ptr<File> open_in(const std::shared_ptr<State>& state, const std::string& name, OpenMode mode,
                                       IoError* error);

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tv::table
