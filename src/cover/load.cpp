// Loading the cover: a new family's empty screen, or an existing family's
// values from its family record and its spouse's record.
#include <string>

#include "cover/cover_screens.h"
#include "shell/shell.h"

namespace tv {
namespace {

void take(Value& var, const Value& field) {
  if (var.is_text())
    var.set_text(padr(field.as_text(), static_cast<int>(var.as_text().size())));
  else if (var.is_number())
    var.set_number(field.as_number());
  else
    var = field;
}

// A code outside the ones the screen offers (older data) reads as blank.
Value code_or_blank(const Value& field, std::string_view codes) {
  const std::string v = padr(field.as_text(), 1);
  return Value::text(codes.find(v) == std::string_view::npos ? " " : v);
}

// A stored flag that older versions wrote blank or "+" reads as "0" or "1".
Value fourth_flag(const Value& field) {
  const std::string v = field.as_text();
  if (v == " " || v.empty()) return Value::text("0");
  if (v == "+") return Value::text("1");
  return Value::text(v);
}

void load_block(const table::Area& a, int base, CoverPersons& p, int person) {
  take(p.A_SEXO[person], a.get(base + static_cast<int>(PersonBlock::SEX)));
  p.A_NACI[person] = Value::date(a.get(base + static_cast<int>(PersonBlock::NAC)).as_date());
  take(p.A_CAMB[person], a.get(base + static_cast<int>(PersonBlock::CAM)));
  take(p.A_PRIM[person], a.get(base + static_cast<int>(PersonBlock::FL1)));
  take(p.A_RECT[person], a.get(base + static_cast<int>(PersonBlock::FL2)));
  take(p.A_CERT[person], a.get(base + static_cast<int>(PersonBlock::FL3)));
  p.A_BORR[person] = fourth_flag(a.get(base + static_cast<int>(PersonBlock::FL4)));
  take(p.A_PAIS[person], a.get(country_field(person)));
}

void load_persons(const table::Area& a, CoverPersons& p) {
  load_block(a, kOwnPersonBlock, p, 1);
  load_block(a, kPartnerPersonBlock, p, 2);
  for (int n = 1; n <= 6; ++n) {
    load_block(a, child_person_field(n, PersonBlock::SEX), p, n + 2);
    p.A_ADOP[n] = Value::date(a.get(child_person_field(n, PersonBlock::ADO)).as_date());
    p.A_FALL[n] = Value::date(a.get(child_person_field(n, PersonBlock::FAL)).as_date());
  }
  for (int n = 1; n <= 4; ++n) {
    p.A_NACI[n + 8] = Value::date(a.get(relative_person_field(n, RelativeBlock::NAC)).as_date());
    p.A_ADOP[n + 6] = Value::date(a.get(relative_person_field(n, RelativeBlock::ADO)).as_date());
    p.A_FALL[n + 6] = Value::date(a.get(relative_person_field(n, RelativeBlock::FAL)).as_date());
    take(p.A_NIVE[n], a.get(relative_person_field(n, RelativeBlock::NIV)));
  }
}

// The spouse's community, from the spouse's record; 0 takes the family's.
int spouse_community(Session& s, const Cover& c) {
  table::Area& a = s.areas->area(kAreaLista);
  const Decimal family = a.number("RENTANUM");
  int community = 0;
  {
    const table::ReadRun reading(a);
    for (a.skip(); !a.eof() && a.number("RENTANUM") == family; a.skip()) {
      if (a.number("DECLANUM") == Decimal(kSpouse)) {
        community = static_cast<int>(a.number("COMUNIDAD").to_long());
        break;
      }
    }
  }
  a.go(s.MREGISLIS);
  return community == 0 ? static_cast<int>(c.MCOMUNFAM.as_number().to_long()) : community;
}

}  // namespace

void cover_load_new(Session& s, Cover& c) {
  c = Cover();
  c.MELEDECLAR = "0";
  c.MPATIMPRES = " ";
  c.MINICIO = s.MRENPERINI + 1;
  c.MPERIODO = Value::date(s.MRENPERFIN);
}

void cover_load_family(Session& s, Cover& c) {
  c = Cover();
  table::Area& a = s.areas->area(kAreaLista);
  a.go(s.MREGISLIS);
  c.MELEDECLAR = padr(a.text("ELEDECLAR"), 1);
  c.MPATIMPRES = padr(a.text("PATIMPRES"), 1);
  s.MNOMBRE = Value::text(padr(a.text("DECLANOM"), 35));
  c.MINICIO = s.MRENPERINI + 1;
  c.MPERIODO = Value::date(a.date("PERIODO"));
  struct Named {
    Value Cover::*var;
    const char* field;
  };
  static constexpr Named kFields[] = {
      {&Cover::MDECLACLA, "DECLACLA"}, {&Cover::MDECLADNI, "DECLADNI"}, {&Cover::MDECLANOM, "DECLANOM"},
      {&Cover::MDECLAANO, "DECLAANO"}, {&Cover::MDECLACEU, "DECLACEU"}, {&Cover::MCOMUNFAM, "COMUNIDAD"},
      {&Cover::MCODIGVIA, "CODIGVIA"}, {&Cover::MNUMERVIA, "NUMERVIA"}, {&Cover::MESCALVIA, "ESCALVIA"},
      {&Cover::MPISOVIA, "PISOVIA"},   {&Cover::MPUERTVIA, "PUERTVIA"}, {&Cover::MTELEFONO, "TELEFONO"},
      {&Cover::MCODIGPOS, "CODIGPOS"}, {&Cover::MMUNIC, "MUNIC"},       {&Cover::MPROVI, "PROVI"},
      {&Cover::MCONYUCLA, "CONYUCLA"}, {&Cover::MCONYUDNI, "CONYUDNI"}, {&Cover::MCONYUNOM, "CONYUNOM"},
      {&Cover::MCONYUANO, "CONYUANO"}, {&Cover::MCONYUCEU, "CONYUCEU"}, {&Cover::MDELEG, "DELEG"},
      {&Cover::MADMIN, "ADMIN"},       {&Cover::MCODIGADM, "CODIGADM"},
  };
  for (const Named& f : kFields) take(c.*f.var, a.get(f.field));
  c.MREGIMMAT = code_or_blank(a.get("REGIMMAT"), " GS34");
  const std::string street = padr(a.text("NOMBRVIA"), 30);
  c.MNOMBRVIA = Value::text(street.substr(0, 29));
  c.MCAMBIVIA = code_or_blank(Value::text(street.substr(29, 1)), " +");
  c.MDECLADIS = code_or_blank(a.get("DECLADIS"), " 123");
  c.MCONYUDIS = code_or_blank(a.get("CONYUDIS"), " 123");
  c.MDECLAEXT = code_or_blank(a.get("DECLAEXT"), "+1-23");
  const std::string assignment = padr(a.text("DECLAASI"), 1);
  c.MDECLAASI = Value::text(assignment == "+" ? "1" : assignment);
  load_persons(a, c.p);
  if (c.MCONYUCLA.as_text() == "+") c.MCOMUNCON.set_number(spouse_community(s, c));
}

}  // namespace tv
