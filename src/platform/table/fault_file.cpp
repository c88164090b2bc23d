#include "platform/table/fault_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tv::table {

namespace {

using Range = MemStore::Range;
using State = MemStore::State;

// Takes [begin, end) out of a list of ranges, splitting those it cuts.
void cut(std::vector<Range>& ranges, std::uint64_t begin, std::uint64_t end) {
  std::vector<Range> kept;
  for (const Range& r : ranges) {
    if (r.end <= begin || r.begin >= end) {
      kept.push_back(r);
      continue;
    }
    if (r.begin < begin) kept.push_back({r.begin, begin, r.kind});
    if (r.end > end) kept.push_back({end, r.end, r.kind});
  }
  ranges = std::move(kept);
}

std::uint64_t end_of(std::uint64_t offset, std::uint64_t len) {
  return len == 0 || offset + len < offset ? ~0ull : offset + len;
}

void kill_locked(State& state) {
  for (auto& [name, n] : state.nodes) n->locks.clear();
  ++state.generation;
  state.lock_released.notify_all();
}

class MemFile final : public File {
 public:
  MemFile(std::shared_ptr<State> state, std::string name, std::shared_ptr<MemStore::Node> node, int id)
      : state_(std::move(state)), name_(std::move(name)), node_(std::move(node)), id_(id),
        generation_(state_->generation) {}
  ~MemFile() override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (alive()) node().locks.erase(id_);
    state_->lock_released.notify_all();
  }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  long long read(std::uint64_t offset, void* buf, std::size_t n, IoError* error) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!alive()) {
      fail(error, "cannot read", "the store crashed");
      return -1;
    }
    const std::string& data = node().data;
    if (offset >= data.size()) return 0;
    std::size_t got = std::min<std::uint64_t>(n, data.size() - offset);
    std::memcpy(buf, data.data() + offset, got);
    return static_cast<long long>(got);
  }

  bool write(std::uint64_t offset, const void* buf, std::size_t n, IoError* error) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!writable(error, "cannot write")) return false;
    std::string& data = node().data;
    if (counted_fails()) return fail(error, "cannot write", "No space left on device");
    if (offset + n > data.size() && !room_for(offset + n - data.size())) {
      // As a disk does: what fits is written, then the write fails.
      const std::uint64_t room = room_left();
      if (offset <= data.size() + room) {
        const std::uint64_t fits = std::min<std::uint64_t>(n, data.size() + room - offset);
        if (offset + fits > data.size()) data.resize(offset + fits, '\0');
        std::memcpy(data.data() + offset, buf, fits);
      }
      return fail(error, "cannot write", "No space left on device");
    }
    if (offset + n > data.size()) data.resize(offset + n, '\0');
    std::memcpy(data.data() + offset, buf, n);
    counted_done();
    return true;
  }

  bool size(std::uint64_t& out, IoError* error) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!alive()) return fail(error, "cannot read the size of", "the store crashed");
    out = node().data.size();
    return true;
  }

  bool truncate(std::uint64_t size, IoError* error) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!writable(error, "cannot change the size of")) return false;
    std::string& data = node().data;
    if (counted_fails() || (size > data.size() && !room_for(size - data.size()))) {
      return fail(error, "cannot change the size of", "No space left on device");
    }
    data.resize(size, '\0');
    counted_done();
    return true;
  }

  bool sync(IoError* error) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!alive()) return fail(error, "cannot flush", "the store crashed");
    node().synced = node().data;
    return true;
  }

  LockResult lock(std::uint64_t offset, std::uint64_t len, LockKind kind, bool wait,
                  IoError* error) override {
    std::unique_lock<std::mutex> g(state_->mutex);
    const std::uint64_t end = end_of(offset, len);
    while (true) {
      if (!alive()) {
        fail(error, "cannot lock", "the store crashed");
        return LockResult::Error;
      }
      if (!conflicts(offset, end, kind)) break;
      if (!wait) return LockResult::Busy;
      state_->lock_released.wait(g);
    }
    std::vector<Range>& mine = node().locks[id_];
    cut(mine, offset, end);
    mine.push_back({offset, end, kind});
    // An exclusive lock made shared in place lets shared waiters in.
    state_->lock_released.notify_all();
    return LockResult::Granted;
  }

  void unlock(std::uint64_t offset, std::uint64_t len) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!alive()) return;
    cut(node().locks[id_], offset, end_of(offset, len));
    state_->lock_released.notify_all();
  }

  const std::string& name() const override { return name_; }

  bool in_folder() const override { return true; }

  std::unique_ptr<File> create_beside(const std::string& suffix, IoError* error) override {
    {
      std::lock_guard<std::mutex> g(state_->mutex);
      if (!alive()) return fail(error, "cannot create", "the store crashed"), nullptr;
    }
    return MemStore::open_in(state_, name_ + suffix, OpenMode::CreateTruncate, error);
  }

  bool rename_to(const std::string& target, IoError* error) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!writable(error, "cannot rename")) return false;
    if (counted_fails()) return fail(error, "cannot rename", "No space left on device");
    auto it = state_->nodes.find(name_);
    if (it == state_->nodes.end() || it->second != node_) return fail(error, "cannot rename", "No such file or directory");
    state_->nodes.erase(it);
    state_->nodes[target] = node_;
    name_ = target;
    counted_done();
    return true;
  }

  std::unique_ptr<File> reopen(IoError* error) override {
    {
      std::lock_guard<std::mutex> g(state_->mutex);
      if (!alive()) return fail(error, "cannot open", "the store crashed"), nullptr;
    }
    std::unique_ptr<File> f = MemStore::open_in(state_, name_, OpenMode::ReadWrite, error);
    if (!f) f = MemStore::open_in(state_, name_, OpenMode::ReadOnly, error);
    return f;
  }

  // The store and the file's node in it, whose address lasts as the file does.
  std::optional<FileId> identity() override {
    std::lock_guard<std::mutex> g(state_->mutex);
    return FileId{reinterpret_cast<std::uintptr_t>(state_.get()), reinterpret_cast<std::uintptr_t>(&node())};
  }

 private:
  bool alive() const { return generation_ == state_->generation; }
  MemStore::Node& node() { return *node_; }
  // A counted write about to be made that must fail, and one made.
  bool counted_fails() const { return state_->fail_from && state_->writes + 1 >= *state_->fail_from; }
  void counted_done() {
    ++state_->writes;
    if (state_->kill_after && state_->writes == *state_->kill_after) kill_locked(*state_);
  }

  bool fail(IoError* error, const char* what, const char* why) const {
    if (error) error->message = std::string(what) + " " + name_ + ": " + why;
    return false;
  }
  bool writable(IoError* error, const char* what) {
    if (!alive()) return fail(error, what, "the store crashed");
    if (node().read_only) return fail(error, what, "Read-only file system");
    return true;
  }
  std::uint64_t room_left() const {
    std::uint64_t used = 0;
    for (const auto& [name, n] : state_->nodes) used += n->data.size();
    return state_->capacity && *state_->capacity > used ? *state_->capacity - used : 0;
  }
  bool room_for(std::uint64_t more) const {
    if (!state_->capacity) return true;
    std::uint64_t used = 0;
    for (const auto& [name, n] : state_->nodes) used += n->data.size();
    return used + more <= *state_->capacity;
  }
  bool conflicts(std::uint64_t begin, std::uint64_t end, LockKind kind) {
    for (const auto& [owner, ranges] : node().locks) {
      if (owner == id_) continue;
      for (const Range& r : ranges) {
        bool overlap = r.begin < end && begin < r.end;
        if (overlap && (kind == LockKind::Exclusive || r.kind == LockKind::Exclusive)) return true;
      }
    }
    return false;
  }

  std::shared_ptr<State> state_;
  std::string name_;
  std::shared_ptr<MemStore::Node> node_;
  int id_;
  int generation_;
};

}  // namespace

std::unique_ptr<File> MemStore::open(const std::string& name, OpenMode mode, IoError* error) {
  return open_in(state_, name, mode, error);
}

std::unique_ptr<File> MemStore::open_in(const std::shared_ptr<State>& state_, const std::string& name, OpenMode mode,
                                        IoError* error) {
  std::lock_guard<std::mutex> g(state_->mutex);
  auto it = state_->nodes.find(name);
  const bool exists = it != state_->nodes.end();
  auto refuse = [&](const char* why) -> std::unique_ptr<File> {
    if (error) error->message = "cannot open " + name + ": " + why;
    return nullptr;
  };
  if (!exists && (mode == OpenMode::ReadWrite || mode == OpenMode::ReadOnly)) {
    return refuse("No such file or directory");
  }
  if (exists && mode == OpenMode::CreateNew) return refuse("File exists");
  if (exists && it->second->read_only && mode != OpenMode::ReadOnly) return refuse("Read-only file system");
  std::shared_ptr<Node>& n = state_->nodes[name];
  if (!n) n = std::make_shared<Node>();
  if (mode == OpenMode::CreateTruncate) n->data.clear();
  return std::make_unique<MemFile>(state_, name, n, state_->next_open++);
}

void MemStore::set_capacity(std::optional<std::uint64_t> bytes) {
  std::lock_guard<std::mutex> g(state_->mutex);
  state_->capacity = bytes;
}

void MemStore::set_read_only(const std::string& name, bool read_only) {
  std::lock_guard<std::mutex> g(state_->mutex);
  auto it = state_->nodes.find(name);
  if (it != state_->nodes.end()) it->second->read_only = read_only;
}

void MemStore::crash() {
  std::lock_guard<std::mutex> g(state_->mutex);
  for (auto& [name, n] : state_->nodes) n->data = n->synced;
  kill_locked(*state_);
}

void MemStore::kill() {
  std::lock_guard<std::mutex> g(state_->mutex);
  kill_locked(*state_);
}

std::uint64_t MemStore::writes() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->writes;
}

void MemStore::fail_from(std::optional<std::uint64_t> nth_write) {
  std::lock_guard<std::mutex> g(state_->mutex);
  state_->fail_from = nth_write;
}

void MemStore::kill_after(std::optional<std::uint64_t> nth_write) {
  std::lock_guard<std::mutex> g(state_->mutex);
  state_->kill_after = nth_write;
}

std::vector<std::string> MemStore::names() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  std::vector<std::string> out;
  for (const auto& [name, n] : state_->nodes) out.push_back(name);
  return out;
}

bool MemStore::exists(const std::string& name) const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->nodes.count(name) != 0;
}

std::string MemStore::contents(const std::string& name) const {
  std::lock_guard<std::mutex> g(state_->mutex);
  auto it = state_->nodes.find(name);
  return it == state_->nodes.end() ? std::string() : it->second->data;
}

void MemStore::put(const std::string& name, std::string bytes) {
  std::lock_guard<std::mutex> g(state_->mutex);
  std::shared_ptr<Node>& n = state_->nodes[name];
  if (!n) n = std::make_shared<Node>();
  n->data = bytes;
  n->synced = std::move(bytes);
}

}  // namespace tv::table
