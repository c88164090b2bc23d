// The window of complementary personal data asked after each person's row
// of the cover: sex, birth, adoption and death dates, country of residence
// and change of address.
#include <functional>
#include <string>

#include "cover/cover.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {
namespace {

// The dates a 2016 return accepts: births and adoptions from the oldest
// person living to the end of the year; a death within the year, not on its
// last day (a person who dies on 31 December files a whole year).
constexpr int kFirstYear = 1884;
constexpr int kLastYear = tax2016::kYear;
const Date kFirstDeath = *Date::from_ymd(tax2016::kYear, 1, 1);
const Date kLastDeath = *Date::from_ymd(tax2016::kYear, 12, 30);

constexpr int kLabelColumn = 38;
constexpr int kFieldColumn = 67;

bool year_in_range(const Value& d) { return d.as_date().year() >= kFirstYear && d.as_date().year() <= kLastYear; }
bool empty_or_year_in_range(const Value& d) { return d.as_date().empty() || year_in_range(d); }
bool empty_or_death_in_year(const Value& d) {
  const Date day = d.as_date();
  return day.empty() || (day >= kFirstDeath && day <= kLastDeath);
}

// One row of the window: its label, its cell, picture, help and validity.
void ask(Session& s, int row, std::string_view label, Value& cell, std::string name, std::string picture,
         std::string help, std::function<bool()> valid) {
  s.con.write(row, kLabelColumn, label);
  F_GET(
      s, row, kFieldColumn, cell, std::move(name), std::move(picture), [&s, help] { return F_WEADIC(s, help); },
      std::move(valid));
}

std::string cell_name(std::string_view array, int index) {
  return std::string(array) + "[" + std::to_string(index) + "]";
}

}  // namespace

CoverPersons::CoverPersons() {
  for (int p = 1; p <= 12; ++p) clear(p);
  for (int p = 1; p <= 8; ++p) A_BORR[p] = Value::text("0");
}

void CoverPersons::clear(int person) {
  if (person <= 8) {
    for (auto* a : {&A_SEXO, &A_CAMB, &A_PRIM, &A_RECT, &A_CERT, &A_BORR}) (*a)[person] = Value::text(" ");
    A_PAIS[person] = Value::text("   ");
  }
  A_NACI[person] = Value::date(Date());
  if (person >= 3) {
    A_ADOP[person - 2] = Value::date(Date());
    A_FALL[person - 2] = Value::date(Date());
  }
  if (person >= 9) A_NIVE[person - 8] = Value::text(" ");
}

bool F_WEADIC(Session& s, std::string_view text) {
  s.con.clear_box(23, 37, 23, 77);
  s.con.write(23, 39, text);
  return true;
}

bool F_ADICIO(Session& s, CoverPersons& p, int person, std::string_view name, std::string_view kind) {
  if (s.engine.last_key() == console::kEsc) return true;
  const bool own = person <= 8;
  const bool dependent = person >= 3;
  const int shift = dependent ? 2 : 0;
  F_ABRECUAD(s, 7, 36, 24, 78, " DATOS COMPLEMENTARIOS ");
  shell_title_color(s);
  s.con.write(10, kLabelColumn, name);
  shell_normal_color(s);
  const DateFormat two_digits = s.engine.date_format();
  s.engine.set_date_format(DateFormat{"dd-mm-yyyy", two_digits.epoch});
  if (own) {
    ask(s, 12, "Sexo . . . . . . . . . . . .", p.A_SEXO[person], cell_name("A_SEXO", person), "9",
        "[1] Hombre /[2] Mujer", [&s, &p, person] { return F_MENU(s, p.A_SEXO[person].as_text(), "12"); });
  }
  ask(s, 13, "Fecha de nacimiento  . . . .", p.A_NACI[person], cell_name("A_NACI", person), "", "De 1884 a 2016",
      [&p, person] { return year_in_range(p.A_NACI[person]); });
  if (dependent && kind != "5") {
    ask(s, 14, "Fecha de adopción  . . . . ."_cp, p.A_ADOP[person - 2], cell_name("A_ADOP", person - 2), "",
        "De 1884 a 2016 o vacio", [&p, person] { return empty_or_year_in_range(p.A_ADOP[person - 2]); });
  }
  if (dependent) {
    ask(s, 15, "Fecha de fallecimiento . . .", p.A_FALL[person - 2], cell_name("A_FALL", person - 2), "",
        "De 01-01-2016 a 30-12-2016 o vacio", [&p, person] { return empty_or_death_in_year(p.A_FALL[person - 2]); });
  }
  if (own) {
    ask(s, 14 + shift, "Código País de residencia. ."_cp, p.A_PAIS[person], cell_name("A_PAIS", person), "!!!",
        "Blanco o Código s/Manual IRPF"_cp, {});
    ask(s, 15 + shift, "Cambio de domicilio  . . . .", p.A_CAMB[person], cell_name("A_CAMB", person), "#", "[+] Si",
        [&s, &p, person] { return F_MENU(s, p.A_CAMB[person].as_text(), " +"); });
  }
  s.engine.read();
  s.engine.set_date_format(two_digits);
  F_CIERCUAD(s);
  return true;
}

}  // namespace tv
