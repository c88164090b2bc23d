// The page functions of the income result viewer, each walking the template
// block whose key the page table gives it. Private to the views.
#pragma once

#include <string_view>

#include "shell/shell.h"

namespace tv {

void VISURO1(Session& s, std::string_view key);
void VISURO2(Session& s, std::string_view key);
void VISURO3(Session& s, std::string_view key);
void VISURO4(Session& s, std::string_view key);
void VISURO5(Session& s, std::string_view key);
void VISURO6(Session& s, std::string_view key);
void VISURO7(Session& s, std::string_view key);
void VISURO8(Session& s, std::string_view key);
void VISURO9(Session& s, std::string_view key);
void VISURO10(Session& s, std::string_view key);
void VISURO11(Session& s, std::string_view key);
void VISURO12(Session& s, std::string_view key);
void VISURO13(Session& s, std::string_view key);
void VISURO14(Session& s, std::string_view key);
void VISURO15(Session& s, std::string_view key);
void VISURO17(Session& s, std::string_view key);
void VISURO18(Session& s, std::string_view key);
void VISURO19(Session& s, std::string_view key);
void VISURO20(Session& s, std::string_view key);
void VISUROL1(Session& s, std::string_view key);
void VISUROL2(Session& s, std::string_view key);
void VISUROL3(Session& s, std::string_view key);

}  // namespace tv
