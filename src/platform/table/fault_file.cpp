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

class MemFile final : public File {
 public:
  MemFile(std::shared_ptr<State> state, std::string name, int id)
      : state_(std::move(state)), name_(std::move(name)), id_(id), generation_(state_->generation) {}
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
    if (offset + n > data.size() && !room_for(offset + n - data.size())) {
      return fail(error, "cannot write", "No space left on device");
    }
    if (offset + n > data.size()) data.resize(offset + n, '\0');
    std::memcpy(data.data() + offset, buf, n);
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
    if (size > data.size() && !room_for(size - data.size())) {
      return fail(error, "cannot change the size of", "No space left on device");
    }
    data.resize(size, '\0');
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
    return LockResult::Granted;
  }

  void unlock(std::uint64_t offset, std::uint64_t len) override {
    std::lock_guard<std::mutex> g(state_->mutex);
    if (!alive()) return;
    cut(node().locks[id_], offset, end_of(offset, len));
    state_->lock_released.notify_all();
  }

  const std::string& name() const override { return name_; }

  // The store and the file's node in it, whose address lasts as the file does.
  std::optional<FileId> identity() override {
    std::lock_guard<std::mutex> g(state_->mutex);
    return FileId{reinterpret_cast<std::uintptr_t>(state_.get()), reinterpret_cast<std::uintptr_t>(&node())};
  }

 private:
  bool alive() const { return generation_ == state_->generation; }
  MemStore::Node& node() { return state_->nodes[name_]; }

  bool fail(IoError* error, const char* what, const char* why) const {
    if (error) error->message = std::string(what) + " " + name_ + ": " + why;
    return false;
  }
  bool writable(IoError* error, const char* what) {
    if (!alive()) return fail(error, what, "the store crashed");
    if (node().read_only) return fail(error, what, "Read-only file system");
    return true;
  }
  bool room_for(std::uint64_t more) const {
    if (!state_->capacity) return true;
    std::uint64_t used = 0;
    for (const auto& [name, n] : state_->nodes) used += n.data.size();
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
  int id_;
  int generation_;
};

}  // namespace

std::unique_ptr<File> MemStore::open(const std::string& name, OpenMode mode, IoError* error) {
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
  if (exists && it->second.read_only && mode != OpenMode::ReadOnly) return refuse("Read-only file system");
  Node& n = state_->nodes[name];
  if (mode == OpenMode::CreateTruncate) n.data.clear();
  return std::make_unique<MemFile>(state_, name, state_->next_open++);
}

void MemStore::set_capacity(std::optional<std::uint64_t> bytes) {
  std::lock_guard<std::mutex> g(state_->mutex);
  state_->capacity = bytes;
}

void MemStore::set_read_only(const std::string& name, bool read_only) {
  std::lock_guard<std::mutex> g(state_->mutex);
  auto it = state_->nodes.find(name);
  if (it != state_->nodes.end()) it->second.read_only = read_only;
}

void MemStore::crash() {
  std::lock_guard<std::mutex> g(state_->mutex);
  for (auto& [name, n] : state_->nodes) {
    n.data = n.synced;
    n.locks.clear();
  }
  ++state_->generation;
  state_->lock_released.notify_all();
}

bool MemStore::exists(const std::string& name) const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->nodes.count(name) != 0;
}

std::string MemStore::contents(const std::string& name) const {
  std::lock_guard<std::mutex> g(state_->mutex);
  auto it = state_->nodes.find(name);
  return it == state_->nodes.end() ? std::string() : it->second.data;
}

void MemStore::put(const std::string& name, std::string bytes) {
  std::lock_guard<std::mutex> g(state_->mutex);
  Node& n = state_->nodes[name];
  n.data = bytes;
  n.synced = std::move(bytes);
}

}  // namespace tv::table
