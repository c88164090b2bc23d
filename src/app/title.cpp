// The title screen with the name in block letters, the identification and
// credits lines, and the distributor line typed at start-up.
#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr int kGlyphRows = 7;  // rows 7 to 13
using Glyph = std::array<std::string_view, kGlyphRows>;

struct Letter {
  char name;
  Glyph rows;
};

// The letters of the name, eight columns each; "#" is a solid cell.
constexpr Letter kLetters[] = {
    {'T', {"########", "########", "   ##   ", "   ##   ", "   ##   ", "   ##   ", "   ##   "}},
    {'A', {"  ####  ", " ##  ## ", "##    ##", "##    ##", "########", "##    ##", "##    ##"}},
    {'L', {"##      ", "##      ", "##      ", "##      ", "##      ", "########", "########"}},
    {'V', {"##    ##", "##    ##", "##    ##", "##    ##", " ##  ## ", "  ####  ", "   ##   "}},
    {'E', {"########", "##      ", "##      ", "######  ", "##      ", "##      ", "########"}},
    {'R', {"####### ", "##    ##", "##    ##", "####### ", "##  ##  ", "##   ## ", "##    ##"}},
    {'O', {" ###### ", "##    ##", "##    ##", "##    ##", "##    ##", "##    ##", " ###### "}},
    {'S', {" #######", "##      ", "##      ", " ###### ", "      ##", "      ##", "####### "}},
};

const Glyph& glyph(char name) {
  for (const Letter& l : kLetters)
    if (l.name == name) return l.rows;
  return kLetters[0].rows;
}

constexpr int kInside = 78;  // columns 1-78 inside the frame
const std::string kShade = "░"_cp;
const std::string kSolid = "█"_cp;

// Row `r` of the name in block letters, one shaded column between letters.
std::string banner_row(std::string_view name, int r) {
  std::string out;
  for (char c : name) {
    if (!out.empty()) out += kShade;
    for (char cell : glyph(c)[static_cast<std::size_t>(r)]) out += cell == '#' ? kSolid : kShade;
  }
  return out;
}

// A shaded row inside the frame with `text` centred on it.
std::string shaded_row(std::string_view text) {
  const int left = (kInside - static_cast<int>(text.size())) / 2;
  return replicate(kShade, left) + std::string(text) +
         replicate(kShade, kInside - left - static_cast<int>(text.size()));
}

// The 23 lines of rows 2 to 24.
std::array<std::string, 23> title_lines(const Session& s) {
  const std::string& m = s.MMARCO;
  auto line = [&](char l, std::string_view inside, char r) { return std::string(1, l) + std::string(inside) + r; };
  std::array<std::string, 23> rows;
  rows[0] = line(m[0], replicate(m.substr(1, 1), kInside), m[2]);
  for (int r = 3; r <= 21; ++r) rows[static_cast<std::size_t>(r - 2)] = line(m[7], shaded_row(""), m[3]);
  for (int r = 0; r < kGlyphRows; ++r)
    rows[static_cast<std::size_t>(5 + r)] = line(m[7], shaded_row(banner_row("TALVEROS", r)), m[3]);
  rows[13] = line(m[7], shaded_row(" Renta y Patrimonio 2016 - Versión 16.00 "_cp), m[3]);
  rows[20] = line("╠"_cp[0], replicate(m.substr(1, 1), kInside), "╣"_cp[0]);
  rows[21] = line(m[7], space(kInside), m[3]);
  rows[22] = line(m[6], replicate(m.substr(5, 1), kInside), m[4]);
  return rows;
}

constexpr std::string_view kIdentityColor = "R/W,GR+/B+,,,W/R";
constexpr int kIdentityLeft = 21, kIdentityRight = 58;

void identity_lines(Session& s) {
  s.con.set_color(setting_on(s, "MMEMCOLOR") ? kIdentityColor : "");
  s.con.clear_box(18, kIdentityLeft, 20, kIdentityRight);
  constexpr int width = kIdentityRight - kIdentityLeft + 1;
  s.con.write(18, kIdentityLeft, padc("Programa de Renta y Patrimonio", width));
  F_MIA(s, 19, kIdentityLeft);
  s.con.write(19, 47, "Ejerc. 2016");
  s.con.write(20, kIdentityLeft, padc("IRPF (modelo 100) e IP (modelo 714)", width));
  const std::string distri = setting_text(s, "MMEMDISTRI");
  if (!is_blank(distri)) s.con.write(21, kIdentityLeft, distri, s.con.unselected());
}

}  // namespace

void ZANTITUL(Session& s) {
  shell_title_color(s);
  s.con.clear();
  int row = 2;
  for (const std::string& line : title_lines(s)) s.con.write(row++, 0, line);
  s.con.draw_box(22, 0, 24, 79, s.MMARCO);
  s.con.draw_box(2, 0, 24, 79, s.MMARCO);
  identity_lines(s);
  shell_normal_color(s);
  shell_clear_prompt(s);
}

void F_MIA(Session& s, int row, int col) { s.con.write(row, col, "TALVEROS para despachos"); }

bool F_DERECHOS(Session& s) {
  F_ABRECUAD(s, 20, 1, 24, 78, "");
  s.con.write(23, 28, "TALVEROS: todos los derechos reservados");
  s.con.read_key();
  F_CIERCUAD(s);
  return true;
}

bool F_DISTRIBU(Session& s) {
  Value* distri = s.mem.find("MMEMDISTRI");
  if (!distri || !distri->is_text())
    distri = &s.mem.set("MMEMDISTRI", Value::text(space(kIdentityRight - kIdentityLeft + 1)));
  s.engine.add(21, kIdentityLeft, *distri, "MMEMDISTRI");
  s.engine.read();
  shell_save_settings(s);
  s.con.write(21, kIdentityLeft, distri->as_text(), s.con.unselected());
  return true;
}

}  // namespace tv
