#include <thread>

#include "platform/console/console.h"
#include "platform/text/text.h"

namespace tv::console {

namespace {

struct NamedKey {
  std::string_view name;
  int code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", kEnter}, {"Esc", kEsc},   {"PgDn", kPgDn},   {"PgUp", kPgUp},     {"Ins", kIns},
    {"Del", kDel},     {"End", kEnd},   {"Home", kHome},   {"Up", kUp},         {"Down", kDown},
    {"Left", kLeft},   {"Right", kRight}, {"Bs", kBackspace}, {"Tab", kTab},    {"CtrlW", kCtrlW},
    {"F1", kF1},       {"F2", kF2},     {"F3", kF3},       {"F4", kF4},         {"F5", kF5},
    {"F6", kF6},       {"F7", kF7},     {"F8", kF8},       {"F9", kF9},         {"F10", kF10},
    {"AltC", kAltC},   {"Wait", kScriptWait}, {"Pause", kScriptPause},
};

int named_key(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return k.code;
  throw std::invalid_argument("unknown key {" + std::string(name) + "} in a key script");
}

void append_text(std::vector<int>& keys, std::string_view utf8) {
  bool ok = true;
  const std::string cp850 = utf8_to_cp850(utf8, '?', &ok);
  if (!ok) throw std::invalid_argument("a key script holds a character CP850 lacks: " + std::string(utf8));
  for (char c : cp850) keys.push_back(static_cast<unsigned char>(c));
}

}  // namespace

std::vector<int> parse_script(std::string_view script) {
  std::vector<int> keys;
  std::size_t i = 0;
  while (i < script.size()) {
    const std::size_t brace = script.find('{', i);
    append_text(keys, script.substr(i, brace == std::string_view::npos ? std::string_view::npos : brace - i));
    if (brace == std::string_view::npos) break;
    if (brace + 1 < script.size() && script[brace + 1] == '{') {
      keys.push_back('{');
      i = brace + 2;
      continue;
    }
    const std::size_t close = script.find('}', brace);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in a key script");
    keys.push_back(named_key(script.substr(brace + 1, close - brace - 1)));
    i = close + 1;
  }
  return keys;
}

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(std::string_view script, HeadlessOptions options) : options_(options) { type(script); }

  void type(std::string_view script) {
    for (int k : parse_script(script)) script_.push_back(k);
  }
  std::size_t left() const { return script_.size(); }
  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }

  bool has_color() const override { return options_.color; }
  void present(const Cells& cells, const CursorState&) override { shown_ = cells; }
  const Cells& shown() const { return shown_; }
  void beep() override { ++beeps_; }

  std::optional<int> wait_key(std::optional<std::chrono::milliseconds> timeout) override {
    // The key after a {Pause} is typed while the program waits for it.
    if (!script_.empty() && script_.front() == kScriptPause) script_.pop_front();
    if (script_.empty()) return wait_past_end(timeout);
    const int key = script_.front();
    if (key == kScriptWait && !timeout) throw ScriptError("{Wait} in the key script where the program waits for a key without a time-out");
    script_.pop_front();
    if (key == kScriptWait) return std::nullopt;
    return key;
  }

  std::optional<int> poll_key() override {
    if (script_.empty() || script_.front() == kScriptWait || script_.front() == kScriptPause) return std::nullopt;
    const int key = script_.front();
    script_.pop_front();
    return key;
  }

  void suspend() override { ++suspends_; }
  void resume() override {}

 private:
  std::optional<int> wait_past_end(std::optional<std::chrono::milliseconds> timeout) {
    if (!timeout || waited_past_end_ + *timeout > options_.exhausted_deadline)
      throw ScriptExhausted("the program waits for a key after the end of the key script");
    std::this_thread::sleep_for(*timeout);
    waited_past_end_ += *timeout;
    return std::nullopt;
  }

  HeadlessOptions options_;
  Cells shown_{};
  std::deque<int> script_;
  int beeps_ = 0;
  int suspends_ = 0;
  std::chrono::milliseconds waited_past_end_{0};
};

HeadlessConsole::HeadlessConsole(std::string_view script, HeadlessOptions options)
    : Console(std::make_unique<HeadlessBackend>(script, options)),
      headless_(static_cast<HeadlessBackend*>(&backend())) {}

void HeadlessConsole::type(std::string_view script) { headless_->type(script); }
std::size_t HeadlessConsole::keys_left() const { return headless_->left(); }
int HeadlessConsole::beeps() const { return headless_->beeps(); }
int HeadlessConsole::suspends() const { return headless_->suspends(); }

std::string HeadlessConsole::shown_row(int row) const {
  std::string cp850;
  for (int c = 0; c < kCols; ++c) cp850 += static_cast<char>(headless_->shown()[static_cast<std::size_t>(row * kCols + c)].ch);
  return cp850_to_utf8(cp850);
}

}  // namespace tv::console
