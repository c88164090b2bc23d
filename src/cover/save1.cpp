// The save of cover screen 1: the family record, the first declarant's and
// the spouse's records (created, recalled or deleted as the spouse code
// says), the declarant codes and the states a cover change resets.
#include <string>
#include <vector>

#include "cover/cover_screens.h"
#include "shell/shell.h"

namespace tv {
namespace {

table::Area& lista(Session& s) { return s.areas->area(kAreaLista); }

bool starts_with_dash(const std::string& v) { return !v.empty() && v[0] == '-'; }

// The own and partner fields of a record: `own` in the DECLA fields and
// block 109, `partner` in the CONYU fields and block 117.
struct Person {
  const Value *cla, *dni, *nom, *ano, *dis, *ceu;
  int number;
};

// The fields of both people and their blocks in one write of the record.
void put_couple(table::Area& a, const CoverPersons& p, const Person& own, const Person& partner) {
  std::vector<table::FieldValue> fields = {
      {"DECLADNI", *own.dni},     {"DECLANOM", *own.nom},     {"DECLAANO", *own.ano},     {"DECLADIS", *own.dis},
      {"DECLACEU", *own.ceu},     {"CONYUCLA", *partner.cla}, {"CONYUDNI", *partner.dni}, {"CONYUNOM", *partner.nom},
      {"CONYUANO", *partner.ano}, {"CONYUDIS", *partner.dis}, {"CONYUCEU", *partner.ceu}};
  cover_block_fields(a, fields, kOwnPersonBlock, country_field(1), p, own.number);
  cover_block_fields(a, fields, kPartnerPersonBlock, country_field(2), p, partner.number);
  a.replace(fields);
}

void save_family(Session& s, Cover& c) {
  table::Area& a = lista(s);
  a.go(s.MREGISLIS);
  RECLOCK(s, 0);
  const long days = c.MPERIODO.as_date().julian() - c.MINICIO.julian() + 1;
  std::vector<table::FieldValue> fields = {
      {"DELEG", c.MDELEG},
      {"ADMIN", c.MADMIN},
      {"CODIGADM", c.MCODIGADM},
      {"COMUNIDAD", c.MCOMUNFAM},
      {"DIAS", Value::number(days, 3, 0)},
      {"PERIODO", c.MPERIODO},
      {"REGIMMAT", c.MREGIMMAT},
      {"CODIGVIA", c.MCODIGVIA},
      {"NOMBRVIA", Value::text(c.MNOMBRVIA.as_text() + c.MCAMBIVIA.as_text())},
      {"NUMERVIA", c.MNUMERVIA},
      {"ESCALVIA", c.MESCALVIA},
      {"PISOVIA", c.MPISOVIA},
      {"PUERTVIA", c.MPUERTVIA},
      {"TELEFONO", c.MTELEFONO},
      {"CODIGPOS", c.MCODIGPOS},
      {"MUNIC", c.MMUNIC},
      {"PROVI", c.MPROVI},
      {"DECLACLA", c.MDECLACLA},
      {"DECLADNI", c.MDECLADNI},
      {"DECLANOM", c.MDECLANOM},
      {"DECLAANO", c.MDECLAANO},
      {"DECLADIS", c.MDECLADIS},
      {"DECLAEXT", c.MDECLAEXT},
      {"DECLAASI", c.MDECLAASI},
      {"DECLACEU", c.MDECLACEU}};
  cover_block_fields(a, fields, kOwnPersonBlock, country_field(1), c.p, 1);
  cover_block_fields(a, fields, kPartnerPersonBlock, country_field(2), c.p, 2);
  a.replace(fields);
  if (c.MELEDECLAR == "C" && starts_with_dash(a.text("RENIMPRES"))) c.MELEDECLAR = " ";
  s.MNOMBRE = Value::text(padr(c.MDECLANOM.as_text(), 35));
  s.MCOMUNIDAD = static_cast<int>(c.MCOMUNFAM.as_number().to_long());
  s.MCONYUCOM = static_cast<int>(c.MCOMUNCON.as_number().to_long());
}

void clear_spouse(Session& s, Cover& c) {
  c.MCONYUDNI.set_text(space(10));
  c.MCONYUNOM.set_text(space(35));
  c.MCONYUANO.set_number(0);
  c.MCONYUDIS.set_text(" ");
  c.MCONYUCEU.set_text(" ");
  s.MCONYUCOM = 0;
  c.p.clear(2);
}

bool save_declarant(Session& s, Cover& c) {
  s.MMENUDECLA = "1";
  if (!cover_person_record(s, c, kFirstDeclarant)) return false;
  table::Area& a = lista(s);
  put_couple(a, c.p, {&c.MDECLACLA, &c.MDECLADNI, &c.MDECLANOM, &c.MDECLAANO, &c.MDECLADIS, &c.MDECLACEU, 1},
             {&c.MCONYUCLA, &c.MCONYUDNI, &c.MCONYUNOM, &c.MCONYUANO, &c.MCONYUDIS, &c.MCONYUCEU, 2});
  a.put("COMUNIDAD", c.MCOMUNFAM);
  cover_reset_states(c, a, c.MELEDECLAR == "I" || c.MELEDECLAR == "S");
  return true;
}

bool save_spouse(Session& s, Cover& c) {
  table::Area& a = lista(s);
  if (c.MCONYUCLA.as_text() != "+") {
    if (cover_find_person(s, kSpouse)) {
      RECLOCK(s, 0);
      a.delete_record();
    }
    return true;
  }
  s.MMENUDECLA = "012";
  if (!cover_person_record(s, c, kSpouse)) return false;
  put_couple(a, c.p, {&c.MCONYUCLA, &c.MCONYUDNI, &c.MCONYUNOM, &c.MCONYUANO, &c.MCONYUDIS, &c.MCONYUCEU, 2},
             {&c.MDECLACLA, &c.MDECLADNI, &c.MDECLANOM, &c.MDECLAANO, &c.MDECLADIS, &c.MDECLACEU, 1});
  a.put("COMUNIDAD", c.MCOMUNCON);
  cover_reset_states(c, a, c.MELEDECLAR == "S");
  return true;
}

}  // namespace

// Person p's cells into the block at `base` with its country in `country`.
void cover_block_fields(const table::Area& a, std::vector<table::FieldValue>& out, int base, int country,
                        const CoverPersons& p, int person) {
  auto add = [&](int pos, const Value& v) {
    if (pos >= 1 && pos <= a.field_count()) out.emplace_back(a.schema().fields[static_cast<std::size_t>(pos - 1)].name, v);
  };
  add(base + static_cast<int>(PersonBlock::SEX), p.A_SEXO[person]);
  add(base + static_cast<int>(PersonBlock::NAC), p.A_NACI[person]);
  add(base + static_cast<int>(PersonBlock::CAM), p.A_CAMB[person]);
  add(base + static_cast<int>(PersonBlock::FL1), p.A_PRIM[person]);
  add(base + static_cast<int>(PersonBlock::FL2), p.A_RECT[person]);
  add(base + static_cast<int>(PersonBlock::FL3), p.A_CERT[person]);
  add(base + static_cast<int>(PersonBlock::FL4), p.A_BORR[person]);
  add(country, p.A_PAIS[person]);
}

void cover_put_block(table::Area& a, int base, int country, const CoverPersons& p, int person) {
  std::vector<table::FieldValue> fields;
  cover_block_fields(a, fields, base, country, p, person);
  a.replace(fields);
}

// From the current record, the record of person `number` of the family;
// the family record again when there is none.
bool cover_find_person(Session& s, int number) {
  table::Area& a = lista(s);
  const Decimal family = s.MNUMERO.as_number();
  {
    const table::ReadRun reading(a);
    for (a.skip(); !a.eof() && a.number("RENTANUM") == family; a.skip()) {
      if (a.number("DECLANUM") == Decimal(number)) return true;
    }
  }
  a.go(s.MREGISLIS);
  return false;
}

// The person's record found, recalled or appended, and locked. A new record
// means the family's returns must be finished again.
bool cover_person_record(Session& s, Cover& c, int number) {
  table::Area& a = lista(s);
  if (!cover_find_person(s, number)) {
    const std::vector<table::FieldValue> key = {{"RENTANUM", s.MNUMERO}, {"DECLANUM", Value::number(number, 1, 0)}};
    if (!ADDREC(s, 0, key)) return false;
    c.MELEDECLAR = " ";
    c.MPATIMPRES = " ";
    return true;
  }
  if (!RECLOCK(s, 0)) return false;
  if (a.deleted()) a.recall();
  return true;
}

void cover_reset_states(Cover& c, const table::Area& a, bool income_codes_apply) {
  if (income_codes_apply && starts_with_dash(a.text("RENIMPRES"))) c.MELEDECLAR = " ";
  if (starts_with_dash(a.text("PATIMPRES"))) c.MPATIMPRES = " ";
}

void cover_save_states(Session& s, Cover& c) {
  table::Area& a = lista(s);
  a.go(s.MREGISLIS);
  RECLOCK(s, 0);
  if (!state::archived(a.text("RENIMPRES"))) a.put("ELEDECLAR", Value::text(c.MELEDECLAR));
  if (starts_with_dash(a.text("PATIMPRES"))) a.put("PATIMPRES", Value::text(c.MPATIMPRES + " "));
}

// The family record and both declarants' records as one unit: a kill or a
// power cut never leaves the cover's spouse different from the spouse's own
// record.
bool cover_save_screen1(Session& s, Cover& c) {
  table::Unit unit(*s.areas, records_ui::unit_name(s));
  s.areas->select(kAreaLista);
  save_family(s, c);
  if (c.MCONYUCLA.as_text() == " ") clear_spouse(s, c);
  table::Area& a = lista(s);
  a.replace({{"CONYUCLA", c.MCONYUCLA},
             {"CONYUDNI", c.MCONYUDNI},
             {"CONYUNOM", c.MCONYUNOM},
             {"CONYUANO", c.MCONYUANO},
             {"CONYUDIS", c.MCONYUDIS},
             {"CONYUCEU", c.MCONYUCEU}});
  if (!save_declarant(s, c) || !save_spouse(s, c)) return false;
  cover_save_states(s, c);
  if (!records_ui::commit_unit(s, unit)) return false;
  if (setting_text(s, "MMEMDOS") == "-") s.areas->commit_all();
  return true;
}

}  // namespace tv
