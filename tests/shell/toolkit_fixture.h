// A Session on the headless console for the shell's tests, with the
// settings every screen reads: sounds on (so each beep is counted), field
// confirmation on and colour, as an office's usual configuration has them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/value/value.h"
#include "shell/shell.h"
#include "support/screen.h"

namespace tv::test {

inline std::unique_ptr<Session> headless_session(std::string_view script = "", bool color = true) {
  console::HeadlessOptions options;
  options.color = color;
  auto s = std::make_unique<Session>(std::make_unique<console::HeadlessConsole>(script, options));
  s->mem.set("MMEMAVISO", Value::text(std::string(1, console::kBell)));
  s->mem.set("MMEMCONFIR", Value::text("+"));
  s->mem.set("MMEMCOLOR", Value::text(color ? "+" : "-"));
  s->engine.set_confirm(true);
  shell_normal_color(*s);
  return s;
}

inline console::HeadlessConsole& keys(Session& s) { return static_cast<console::HeadlessConsole&>(s.con); }

}  // namespace tv::test
