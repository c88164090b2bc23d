#include "platform/console/terminal_input.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace tv::console {
namespace {

struct Case {
  const char* name;
  std::string_view bytes;
  std::vector<int> keys;
};

TEST(TerminalInput, TurnsCompleteKeysIntoCodes) {
  const Case cases[] = {
      {"up, ESC [", "\x1b[A", {kUp}},         {"up, ESC O", "\x1bOA", {kUp}},
      {"down, ESC [", "\x1b[B", {kDown}},     {"down, ESC O", "\x1bOB", {kDown}},
      {"right, ESC [", "\x1b[C", {kRight}},   {"right, ESC O", "\x1bOC", {kRight}},
      {"left, ESC [", "\x1b[D", {kLeft}},     {"left, ESC O", "\x1bOD", {kLeft}},
      {"ctrl+up", "\x1b[1;5A", {kUp}},
      {"ins", "\x1b[2~", {kIns}},             {"del", "\x1b[3~", {kDel}},
      {"home ~", "\x1b[1~", {kHome}},         {"home rxvt", "\x1b[7~", {kHome}},
      {"home H", "\x1b[H", {kHome}},          {"home O H", "\x1bOH", {kHome}},
      {"end ~", "\x1b[4~", {kEnd}},           {"end rxvt", "\x1b[8~", {kEnd}},
      {"end F", "\x1b[F", {kEnd}},            {"end O F", "\x1bOF", {kEnd}},
      {"pgup", "\x1b[5~", {kPgUp}},           {"pgdn", "\x1b[6~", {kPgDn}},
      {"F1 O P", "\x1bOP", {kF1}},            {"F1 11~", "\x1b[11~", {kF1}},
      {"F1 console", "\x1b[[A", {kF1}},       {"F5 console", "\x1b[[E", {kF5}},
      {"F2", "\x1bOQ", {kF2}},                {"F3", "\x1bOR", {kF3}},
      {"F4", "\x1bOS", {kF4}},                {"F4 14~", "\x1b[14~", {kF4}},
      {"F5", "\x1b[15~", {kF5}},              {"F6", "\x1b[17~", {kF6}},
      {"F7", "\x1b[18~", {kF7}},              {"F8", "\x1b[19~", {kF8}},
      {"F9", "\x1b[20~", {kF9}},              {"F10", "\x1b[21~", {kF10}},
      {"alt+c", "\x1b" "c", {kAltC}},         {"alt+shift+c", "\x1b" "C", {kAltC}},
      {"esc then a letter", "\x1bx", {kEsc, 'x'}},
      {"two escs", "\x1b\x1b[A", {kEsc, kUp}},
      {"n tilde", "ñ", {0xA4}},               {"N tilde", "Ñ", {0xA5}},
      {"a acute", "á", {0xA0}},               {"inverted question", "¿", {0xA8}},
      {"not in CP850", "€", {}},
      {"backspace 127", "\x7f", {kBackspace}}, {"backspace 8", "\x08", {kBackspace}},
      {"enter", "\r", {kEnter}},              {"tab", "\t", {kTab}},
      {"ctrl+w", "\x17", {kCtrlW}},           {"nul", std::string_view("\0", 1), {}},
      {"paste mark", "\x1b[200~", {}},        {"unknown tilde", "\x1b[99~", {}},
      {"stray byte", "\xff", {}},             {"broken UTF-8", "\xc3(", {'('}},
      {"overlong UTF-8", "\xe0\x83\xb1", {}},
      {"a run", "1\x1b[B\r+", {'1', kDown, kEnter, '+'}},
  };
  for (const Case& c : cases) {
    const ParsedInput got = parse_terminal_input(c.bytes, false);
    EXPECT_EQ(got.keys, c.keys) << c.name;
    EXPECT_EQ(got.consumed, c.bytes.size()) << c.name;
  }
}

TEST(TerminalInput, WaitsForTheRestOfAKeyUntilNoMoreBytesCome) {
  const Case cases[] = {
      {"lone esc", "\x1b", {kEsc}},
      {"esc and bracket", "\x1b[", {kEsc, '['}},
      {"esc and O", "\x1bO", {kEsc, 'O'}},
      {"cut sequence", "\x1b[1;5", {}},
      {"cut UTF-8", "\xc3", {}},
  };
  for (const Case& c : cases) {
    const ParsedInput waiting = parse_terminal_input(c.bytes, false);
    EXPECT_TRUE(waiting.keys.empty()) << c.name;
    EXPECT_EQ(waiting.consumed, 0u) << c.name;
    const ParsedInput ended = parse_terminal_input(c.bytes, true);
    EXPECT_EQ(ended.keys, c.keys) << c.name;
    EXPECT_EQ(ended.consumed, c.bytes.size()) << c.name;
  }
}

TEST(TerminalInput, KeysBeforeAnUnfinishedOneAreGiven) {
  const ParsedInput got = parse_terminal_input("ab\x1b[", false);
  EXPECT_EQ(got.keys, (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(got.consumed, 2u);
}

TEST(TerminalInput, EndlessSequenceIsDropped) {
  const std::string junk = "\x1b[" + std::string(40, '1') + "~A";
  const ParsedInput got = parse_terminal_input(junk, false);
  EXPECT_EQ(got.keys.back(), 'A');
  EXPECT_EQ(got.consumed, junk.size());
}

}  // namespace
}  // namespace tv::console
