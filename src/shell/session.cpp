#include "shell/session.h"

#include <utility>

namespace tv {

Session::Session() : Session(std::make_unique<console::HeadlessConsole>()) {}

Session::Session(std::unique_ptr<console::Console> screen, Clock c)
    : owned_console(std::move(screen)), con(*owned_console), engine(con), clock(c) {}

}  // namespace tv
