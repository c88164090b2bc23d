#include "shell/session.h"

#include "shell/shell.h"

#include <utility>

namespace tv {

Session::Session() : Session(std::make_unique<console::HeadlessConsole>()) {}

Session::Session(std::unique_ptr<console::Console> screen, Clock c)
    : owned_console(std::move(screen)), con(*owned_console), engine(con), clock(c) {
  engine.on_refused([this](entry::Refusal why) { shell_entry_refused(*this, why); });
}

}  // namespace tv
