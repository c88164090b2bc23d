// The code tables of the cover: autonomous communities and relationship
// codes, each in a window that the field's validity check closes.
#include <array>
#include <string>

#include "cover/cover.h"
#include "shell/shell.h"

namespace tv {
namespace {

struct Community {
  int code;
  std::string_view text;
};

// The communities of the 2016 return; 14 and 15 are no longer codes, and
// 21 marks a change of residence between communities. The spelling of 21 is
// the one the offices know from the table.
const std::array<Community, 19> kCommunities = {{
    {1, "1 ANDALUCIA"},
    {2, "2 ARAGON"},
    {3, "3 ASTURIAS"},
    {4, "4 ILLES BALEARS"},
    {5, "5 CANARIAS"},
    {6, "6 CANTABRIA"},
    {7, "7 CASTILLA-LA MANCHA"},
    {8, "8 CASTILLA-LEON"},
    {9, "9 CATALUÑA"_cp},
    {10, "10 EXTREMADURA"},
    {11, "11 GALICIA"},
    {12, "12 MADRID"},
    {13, "13 REGION DE MURCIA"},
    {16, "16 LA RIOJA"},
    {17, "17 COMUNIDAD VALENCIANA"},
    {18, "18 CIUDAD DE CEUTA"},
    {19, "19 CIUDAD DE MELILLA"},
    {20, "20 NO RESIDENTE(OBL.PERS)"},
    {21, "21 TRASLADO REDIDENCIA"},
}};

}  // namespace

bool community_valid(int code) { return !community_text(code).empty(); }

std::string community_text(int code) {
  for (const Community& c : kCommunities) {
    if (c.code == code) return std::string(c.text);
  }
  return {};
}

bool F_COMUNI(Session& s, int column) {
  F_ABRECUAD(s, 2, column, 24, column + 28, "TABLA DE COMUNIDADES");
  int row = 5;
  for (const Community& c : kCommunities) {
    if (c.code >= 20) break;
    s.con.write(row++, column + (c.code < 10 ? 3 : 2), c.text);
  }
  s.con.clear_box(22, column + 1, 22, column + 27);
  s.con.write(22, column + 2, community_text(20));
  s.con.write(23, column + 2, community_text(21));
  if (column == 0) s.con.write(23, 29, " Código Comunidad Autónoma : 1 a 13 y 16 a 20"_cp);
  return true;
}

bool F_FAMILIAR(Session& s, int variant) {
  const bool children = variant == 1;
  F_ABRECUAD(s, 7, 54, 22, 78, "RELACION FAMILIAR");
  s.con.write(11, 55, children ? "0 Hijo Menor" : "0 Hijo  ");
  s.con.write(12, 55, children ? " " : "1 Otros Descendientes");
  s.con.write(13, 55, "2 Hijo Incapacitado");
  s.con.write(14, 55, "  Judicialmente");
  s.con.write(15, 55, "3 Hijo Conviviviendo");
  s.con.write(16, 55, "  con padres no casados");
  s.con.write(17, 55, "4 Hijo situación 2 y 3"_cp);
  s.con.write(18, 55, children ? " " : "5 Ascendiente");
  s.con.write(19, 55, "6 Hijo Custo.comparti.");
  s.con.clear_box(20, 55, 20, 77);
  s.con.write(20, 55, "7 Hijo situación 2 y 6"_cp);
  return true;
}

std::string F_COMUNIMP(Session& s) {
  const Value code = s.areas->current().get("COMUNIDAD");
  if (!code.is_number()) return {};
  const std::string text = community_text(static_cast<int>(code.as_number().to_long()));
  const std::size_t name = text.find(' ');
  return name == std::string::npos ? std::string() : text.substr(name + 1);
}

}  // namespace tv
