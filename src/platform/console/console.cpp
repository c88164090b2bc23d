#include "platform/console/console.h"

#include <algorithm>

#include "platform/text/text.h"

namespace tv::console {

namespace {

// Output is pushed to the backend before every key wait; between waits a
// long task still shows its progress this often.
constexpr auto kStaleAfter = std::chrono::milliseconds(100);

bool on_screen(int row, int col) { return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols; }

}  // namespace

Console::Console(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  for (Cell& c : cells_) c.attr = standard();
}

Console::~Console() = default;

bool Console::has_color() const { return backend_->has_color(); }

void Console::put(int row, int col, unsigned char ch, Attr attr) {
  if (!on_screen(row, col)) return;
  cells_[static_cast<std::size_t>(row * kCols + col)] = Cell{ch, attr};
  dirty_ = true;
}

void Console::write(int row, int col, std::string_view cp850) { write(row, col, cp850, standard()); }

void Console::write(int row, int col, std::string_view cp850, Attr attr) {
  for (char c : cp850) {
    if (c == kBell) {
      beep();
      continue;
    }
    put(row, col++, static_cast<unsigned char>(c), attr);
  }
  set_cursor(row, col);
  refresh_if_stale();
}

void Console::write(std::string_view cp850) { write(cursor_.row, cursor_.col, cp850); }

void Console::clear() {
  clear_box(0, 0, kRows - 1, kCols - 1);
  set_cursor(0, 0);
}

void Console::clear_box(int top, int left, int bottom, int right) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) put(r, c, ' ', standard());
  set_cursor(top, left);
}

void Console::draw_box(int top, int left, int bottom, int right, std::string_view frame) {
  auto ch = [&](std::size_t i) { return i < frame.size() ? static_cast<unsigned char>(frame[i]) : ' '; };
  const Attr a = standard();
  if (frame.size() > 8)
    for (int r = top + 1; r < bottom; ++r)
      for (int c = left + 1; c < right; ++c) put(r, c, ch(8), a);
  for (int c = left + 1; c < right; ++c) {
    put(top, c, ch(1), a);
    put(bottom, c, ch(5), a);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(r, right, ch(3), a);
    put(r, left, ch(7), a);
  }
  put(top, left, ch(0), a);
  put(top, right, ch(2), a);
  put(bottom, right, ch(4), a);
  put(bottom, left, ch(6), a);
}

Console::Area Console::save(int top, int left, int bottom, int right) const {
  Area area{std::max(top, 0), std::max(left, 0), std::min(bottom, kRows - 1), std::min(right, kCols - 1), {}};
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) area.cells.push_back(cell(r, c));
  return area;
}

void Console::restore(const Area& area) {
  const int width = area.right - area.left + 1;
  if (width <= 0) return;
  for (std::size_t i = 0; i < area.cells.size(); ++i) {
    const int r = area.top + static_cast<int>(i) / width;
    const int c = area.left + static_cast<int>(i) % width;
    put(r, c, area.cells[i].ch, area.cells[i].attr);
  }
}

void Console::set_cursor(int row, int col) {
  cursor_.row = std::clamp(row, 0, kRows - 1);
  cursor_.col = std::clamp(col, 0, kCols - 1);
  dirty_ = true;
}

void Console::set_cursor_shape(int shape) {
  cursor_.shape = std::clamp(shape, 0, 4);
  dirty_ = true;
}

void Console::beep() {
  refresh();
  backend_->beep();
}

const Cell& Console::cell(int row, int col) const {
  static const Cell outside{};
  if (!on_screen(row, col)) return outside;
  return cells_[static_cast<std::size_t>(row * kCols + col)];
}

std::string Console::text(int row, int col, int len) const {
  std::string out;
  if (row < 0 || row >= kRows) return out;
  for (int c = std::max(col, 0); c < std::min(col + len, kCols); ++c) out += static_cast<char>(cell(row, c).ch);
  return out;
}

std::vector<std::string> screen_text(const Console& con, int top, int left, int bottom, int right) {
  std::vector<std::string> lines;
  for (int r = std::max(top, 0); r <= std::min(bottom, Console::kRows - 1); ++r)
    lines.push_back(cp850_to_utf8(con.text(r, left, right - left + 1)));
  return lines;
}

std::vector<std::string> screen_text(const Console& con) {
  return screen_text(con, 0, 0, Console::kRows - 1, Console::kCols - 1);
}

int Console::take_key(int key) {
  last_key_ = key;
  if (key == kAltC && break_handler_) break_handler_();
  return key;
}

int Console::read_key() {
  if (!stuffed_.empty()) {
    const int key = stuffed_.front();
    stuffed_.pop_front();
    return take_key(key);
  }
  refresh();
  if (wait_handler_) wait_handler_();
  return take_key(*backend_->wait_key(std::nullopt));
}

std::optional<int> Console::read_key_for(std::chrono::milliseconds timeout) {
  if (!stuffed_.empty()) return read_key();
  refresh();
  if (wait_handler_) wait_handler_();
  const auto key = backend_->wait_key(timeout);
  if (!key) return std::nullopt;
  return take_key(*key);
}

std::optional<int> Console::poll_key() {
  if (!stuffed_.empty()) return read_key();
  refresh();
  const auto key = backend_->poll_key();
  if (!key) return std::nullopt;
  return take_key(*key);
}

void Console::stuff(int key) { stuffed_.push_back(key); }

void Console::unread(int key) { stuffed_.push_front(key); }

void Console::stuff(std::string_view cp850_keys) {
  for (char c : cp850_keys) stuff(static_cast<int>(static_cast<unsigned char>(c)));
}

void Console::bind(int key, Handler handler) { bindings_[key] = std::move(handler); }

void Console::unbind(int key) { bindings_.erase(key); }

const Console::Handler* Console::binding(int key) const {
  const auto it = bindings_.find(key);
  return it == bindings_.end() ? nullptr : &it->second;
}

bool Console::run_binding(int key) {
  const Handler* h = binding(key);
  if (!h) return false;
  Handler copy = *h;
  copy();
  return true;
}

void Console::suspend() {
  refresh();
  backend_->suspend();
}

void Console::resume() {
  backend_->resume();
  dirty_ = true;
  refresh();
}

void Console::refresh() {
  if (!dirty_) return;
  backend_->present(cells_, cursor_);
  dirty_ = false;
  shown_at_ = std::chrono::steady_clock::now();
}

void Console::refresh_if_stale() {
  if (dirty_ && std::chrono::steady_clock::now() - shown_at_ >= kStaleAfter) refresh();
}

}  // namespace tv::console
