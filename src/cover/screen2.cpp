// Cover screen 2: six children, four other relatives, the children's other
// parent and the representative; its save writes the slots into the family
// record and creates, recalls or deletes the children's own records.
#include <string>

#include "cover/cover_screens.h"
#include "shell/shell.h"

namespace tv {
namespace {

struct Slots {
  Cells<6, Value> A_HIJOCLA, A_HIJODNI, A_HIJONOM, A_HIJOPAR, A_HIJOFAM, A_HIJODIS, A_HIJOCON, A_HIJOCEU;
  Cells<4, Value> A_OTRODNI, A_OTRONOM, A_OTROPAR, A_OTROFAM, A_OTRODIS, A_OTROCON, A_OTRORED;
  Value MREPRESDNI, MREPRESNOM, MCUSTODNIF, MCUSTODNOM;
  std::string MTEXTOCONV;
};

Value code_or_blank(const Value& v, std::string_view codes) {
  const std::string t = padr(v.as_text(), 1);
  return Value::text(codes.find(t) == std::string_view::npos ? " " : t);
}

void load(const table::Area& a, Slots& l) {
  for (int n = 1; n <= 6; ++n) {
    auto f = [&](ChildSlot k) { return a.get(child_slot_field(n, k)); };
    l.A_HIJOCLA[n] = f(ChildSlot::CLA), l.A_HIJODNI[n] = f(ChildSlot::DNI), l.A_HIJONOM[n] = f(ChildSlot::NOM);
    l.A_HIJOPAR[n] = f(ChildSlot::PAR), l.A_HIJOFAM[n] = f(ChildSlot::FAM), l.A_HIJOCON[n] = f(ChildSlot::CON);
    l.A_HIJODIS[n] = code_or_blank(f(ChildSlot::DIS), " 123");
    l.A_HIJOCEU[n] = code_or_blank(f(ChildSlot::CEU), " 12");
  }
  for (int n = 1; n <= 4; ++n) {
    auto f = [&](RelativeSlot k) { return a.get(relative_slot_field(n, k)); };
    l.A_OTRODNI[n] = f(RelativeSlot::DNI), l.A_OTRONOM[n] = f(RelativeSlot::NOM), l.A_OTROPAR[n] = f(RelativeSlot::PAR);
    l.A_OTROFAM[n] = f(RelativeSlot::FAM), l.A_OTROCON[n] = f(RelativeSlot::CON);
    l.A_OTRODIS[n] = code_or_blank(f(RelativeSlot::DIS), " 123");
    const long red = f(RelativeSlot::RED).as_number().to_long();
    l.A_OTRORED[n] = Value::number(red >= 0 && red <= 9 ? red : 0, 1, 0);
  }
  l.MREPRESDNI = a.get("REPRESDNI"), l.MREPRESNOM = a.get("REPRESNOM");
  l.MCUSTODNIF = a.get("CUSTODNIF"), l.MCUSTODNOM = a.get("CUSTODNOM");
}

void clear_child(Slots& l, CoverPersons& p, int n) {
  l.A_HIJODNI[n] = Value::text(space(10)), l.A_HIJONOM[n] = Value::text(space(35));
  l.A_HIJOPAR[n] = Value::text(space(5));
  for (auto* v : {&l.A_HIJOFAM[n], &l.A_HIJODIS[n], &l.A_HIJOCON[n], &l.A_HIJOCEU[n]}) *v = Value::text(" ");
  p.clear(n + 2);
}

void clear_relative(Slots& l, CoverPersons& p, int n) {
  l.A_OTRONOM[n] = Value::text(space(35)), l.A_OTROPAR[n] = Value::text(space(5));
  for (auto* v : {&l.A_OTROFAM[n], &l.A_OTRODIS[n], &l.A_OTROCON[n]}) *v = Value::text(" ");
  l.A_OTRORED[n] = Value::number(0, 1, 0);
  p.clear(n + 8);
}

std::string cell(const char* array, int n) { return std::string(array) + "[" + std::to_string(n) + "]"; }

// The relationship field with its table, closed by a valid code.
void relationship(Session& s, int row, Value& var, std::string name, int variant, std::string codes) {
  const std::string help = variant == 1 ? ". Relación Familiar. Vale (0)/(2)/(3)/(4)/(6)/(7)"_cp
                                        : ". Relación Familiar. Vale (0)/(1)/(2)/(3)/(4)/(5)/(6)/(7)"_cp;
  F_GET(
      s, row, 52, var, std::move(name), "#",
      [&s, help, variant] { return F_WHEN(s, 3, help) && F_FAMILIAR(s, variant); },
      [&s, &var, codes] { return F_MENU(s, var.as_text(), codes) && F_CIERCUAD(s); });
}

void child(Session& s, Cover& c, Slots& l, int n) {
  const int row = n + 6;
  cover_field(s, row, 3, l.A_HIJOCLA[n], cell("A_HIJOCLA", n), "#", 2, " /[+] Perceptor /[-] No Declarante",
              [&s, &l, n, row] {
                F_NULO(s, l.A_HIJOCLA[n], row, 5, row, kLastBodyColumn);
                return cover_code_in(s, l.A_HIJOCLA[n], " +-");
              });
  cover_field(s, row, 5, l.A_HIJODNI[n], cell("A_HIJODNI", n), std::string(10, '!'), 1,
              "Cálculo Automático del N.I.F., si tiene"_cp, [&s, &l, n] { return F_NIF(s, l.A_HIJODNI[n]); });
  cover_field(s, row, 16, l.A_HIJONOM[n], cell("A_HIJONOM", n), std::string(35, '!'), 3, "",
              [&l, n] { return cover_filled(l.A_HIJONOM[n]); });
  relationship(s, row, l.A_HIJOFAM[n], cell("A_HIJOFAM", n), 1, "023467");
  cover_field(s, row, 59, l.A_HIJODIS[n], cell("A_HIJODIS", n), "#", 1, cover_disability_help(),
              [&s, &l, n] { return cover_code_in(s, l.A_HIJODIS[n], " 123"); });
  cover_field(s, row, 63, l.A_HIJOCON[n], cell("A_HIJOCON", n), "#", 1, l.MTEXTOCONV,
              [&s, &l, n] { return cover_code_in(s, l.A_HIJOCON[n], s.MMENUDECLA + "-"); });
  cover_field(s, row, 68, l.A_HIJOCEU[n], cell("A_HIJOCEU", n), "#", 1, cover_ceuta_help(),
              [&s, &l, n] { return cover_code_in(s, l.A_HIJOCEU[n], " 12"); });
  cover_read_group(s, &l.A_HIJOCLA[n]);
  s.con.unbind('+');
  if (l.A_HIJOCLA[n].as_text() == " ")
    clear_child(l, c.p, n);
  else if (s.MPASA == "-")
    F_ADICIO(s, c.p, n + 2, l.A_HIJONOM[n].as_text(), l.A_HIJOFAM[n].as_text());
}

void relative(Session& s, Cover& c, Slots& l, int n) {
  const int row = n + 14;
  cover_field(s, row, 5, l.A_OTRODNI[n], cell("A_OTRODNI", n), std::string(10, '!'), 2, cover_nif_help(),
              [&s, &l, n, row] {
                F_NULO(s, l.A_OTRODNI[n], row, 16, row, kLastBodyColumn);
                return F_NIF(s, l.A_OTRODNI[n]);
              });
  cover_field(s, row, 16, l.A_OTRONOM[n], cell("A_OTRONOM", n), std::string(35, '!'), 3, "",
              [&l, n] { return cover_filled(l.A_OTRONOM[n]); });
  relationship(s, row, l.A_OTROFAM[n], cell("A_OTROFAM", n), 2, "01234567");
  cover_field(s, row, 59, l.A_OTRODIS[n], cell("A_OTRODIS", n), "#", 1, cover_disability_help(),
              [&s, &l, n] { return cover_code_in(s, l.A_OTRODIS[n], " 123"); });
  cover_field(s, row, 63, l.A_OTROCON[n], cell("A_OTROCON", n), "#", 1, l.MTEXTOCONV,
              [&s, &l, n] { return cover_code_in(s, l.A_OTROCON[n], s.MMENUDECLA + "-"); });
  cover_field(s, row, 68, l.A_OTRORED[n], cell("A_OTRORED", n), "9", 1,
              "Nº de otros contribuyentes con los que ha convivido"_cp, {});
  cover_read_group(s, &l.A_OTRODNI[n]);
  s.con.unbind('+');
  if (!cover_filled(l.A_OTRODNI[n]))
    clear_relative(l, c.p, n);
  else if (s.MPASA == "-")
    F_ADICIO(s, c.p, n + 8, l.A_OTRONOM[n].as_text(), l.A_OTROFAM[n].as_text());
}

// The custodian or the representative: a NIF and a name on one row.
void person_row(Session& s, int row, Value& nif, std::string nif_name, Value& name, std::string name_name,
                std::string nif_help, std::string name_help) {
  cover_field(s, row, 18, nif, std::move(nif_name), std::string(10, '!'), 2, std::move(nif_help), [&s, &nif, row] {
    F_NULO(s, nif, row, 29, row, kLastBodyColumn);
    return F_NIF(s, nif);
  });
  cover_field(s, row, 29, name, std::move(name_name), std::string(35, '!'), 3, std::move(name_help),
              [&name] { return cover_filled(name); });
  cover_read_group(s, &nif);
  if (!cover_filled(nif)) name = Value::text(space(35));
}

void screen(Session& s, Cover& c, Slots& l) {
  shell_bind(s, console::kEsc, F_ESCAREN);
  s.M_SALTO = "-";
  shell_clear_prompt(s);
  for (int n = 1; n <= 6 && s.M_SALTO == "-"; ++n) child(s, c, l, n);
  s.M_SALTO = "-";
  for (int n = 1; n <= 4 && s.M_SALTO == "-"; ++n) relative(s, c, l, n);
  person_row(s, 20, l.MCUSTODNIF, "MCUSTODNIF", l.MCUSTODNOM, "MCUSTODNOM", ". N.I.F./NO TIENE. Otro progenitor hijos",
             ". Otro progenitor hijos");
  person_row(s, 21, l.MREPRESDNI, "MREPRESDNI", l.MREPRESNOM, "MREPRESNOM", cover_nif_help(), "");
  s.con.unbind(console::kEsc);
}

// The digits of the children coded "+", whose returns the family files.
std::string filing_children(const Slots& l) {
  std::string digits;
  for (int n = 1; n <= 6; ++n)
    if (l.A_HIJOCLA[n].as_text() == "+") digits += std::to_string(child_declarant(n));
  return digits;
}

void save_family(table::Area& a, const Cover& c, const Slots& l) {
  for (int n = 1; n <= 6; ++n) {
    const Value* slot[] = {&l.A_HIJOCLA[n], &l.A_HIJODNI[n], &l.A_HIJONOM[n], &l.A_HIJOPAR[n],
                           &l.A_HIJOFAM[n], &l.A_HIJODIS[n], &l.A_HIJOCON[n], &l.A_HIJOCEU[n]};
    for (int k = 0; k < 8; ++k) a.put(child_slot_field(n, static_cast<ChildSlot>(k)), *slot[k]);
    cover_put_block(a, child_person_field(n, PersonBlock::SEX), country_field(n + 2), c.p, n + 2);
    a.put(child_person_field(n, PersonBlock::ADO), c.p.A_ADOP[n]);
    a.put(child_person_field(n, PersonBlock::FAL), c.p.A_FALL[n]);
  }
  for (int n = 1; n <= 4; ++n) {
    const Value* slot[] = {&l.A_OTRODNI[n], &l.A_OTRONOM[n], &l.A_OTROPAR[n], &l.A_OTROFAM[n],
                           &l.A_OTRODIS[n], &l.A_OTROCON[n], &l.A_OTRORED[n]};
    for (int k = 0; k < 7; ++k) a.put(relative_slot_field(n, static_cast<RelativeSlot>(k)), *slot[k]);
    a.put(relative_person_field(n, RelativeBlock::NAC), c.p.A_NACI[n + 8]);
    a.put(relative_person_field(n, RelativeBlock::ADO), c.p.A_ADOP[n + 6]);
    a.put(relative_person_field(n, RelativeBlock::FAL), c.p.A_FALL[n + 6]);
    a.put(relative_person_field(n, RelativeBlock::NIV), c.p.A_NIVE[n]);
  }
  a.replace({{"REPRESDNI", l.MREPRESDNI},
             {"REPRESNOM", l.MREPRESNOM},
             {"CUSTODNIF", l.MCUSTODNIF},
             {"CUSTODNOM", l.MCUSTODNOM}});
}

bool save_child(Session& s, Cover& c, const Slots& l, int n) {
  table::Area& a = s.areas->area(kAreaLista);
  a.go(s.MREGISLIS);
  const int declanum = child_declarant(n);
  if (l.A_HIJOCLA[n].as_text() != "+") {
    if (cover_find_person(s, declanum) && RECLOCK(s, 0)) a.delete_record();
    return true;
  }
  s.MMENUDECLA += std::to_string(declanum);
  if (!cover_person_record(s, c, declanum)) return false;
  a.replace({{"DECLADNI", l.A_HIJODNI[n]},
             {"DECLANOM", l.A_HIJONOM[n]},
             {"DECLADIS", l.A_HIJODIS[n]},
             {"DECLACEU", l.A_HIJOCEU[n]}});
  cover_put_block(a, kOwnPersonBlock, country_field(1), c.p, n + 2);
  cover_reset_states(c, a, c.MELEDECLAR == "S");
  return true;
}

// The family record and every child's record as one unit.
void save(Session& s, Cover& c, const Slots& l) {
  table::Unit unit(*s.areas, records_ui::unit_name(s));
  table::Area& a = s.areas->area(kAreaLista);
  a.go(s.MREGISLIS);
  if (!RECLOCK(s, 0)) return;
  save_family(a, c, l);
  for (int n = 1; n <= 6; ++n)
    if (!save_child(s, c, l, n)) return;
  cover_save_states(s, c);
  if (!records_ui::commit_unit(s, unit)) return;
  if (setting_text(s, "MMEMDOS") == "-") s.areas->commit_all();
}

// The passes of the screen until "¿ CORRECTO ?" decides: true when an
// editing pass was accepted and must be saved.
bool accepted_edit(Session& s, Cover& c, Slots& l) {
  s.MPASA = "+";
  for (;;) {
    screen(s, c, l);
    if (s.engine.last_key() == console::kEsc || !F_CORRECTO(s, " +-")) return false;
    if (s.MOPCION.as_text() != "+") return s.MPASA == "-";
    s.MPASA = "-";
  }
}

}  // namespace

void DATOS11(Session& s, Cover& c) {
  const bool couple = c.MCONYUCLA.as_text() == "+";
  s.MMENUDECLA = couple ? "012" : "1";
  Slots l;
  l.MTEXTOCONV = couple ? "Convivencia : [0] Matrimonio /[1] Declar. /[2] Cónyuge /[-] No deduce"_cp
                        : "Convivencia : [1] Declarante /[-] No deduce";
  s.con.restore(s.MPANTAMENU);
  shell_family_line(s);
  cover_draw_text(s, 2);
  shell_clear_prompt(s);
  s.areas->select(kAreaLista);
  s.areas->area(kAreaLista).go(s.MREGISLIS);
  if (!RECLOCK(s, 0)) return;
  load(s.areas->area(kAreaLista), l);
  // Left without its save, the screen leaves the children's records as
  // they are: the family's codes are those of the slots as stored, so the
  // children's returns are still offered and counted.
  const std::string stored = filing_children(l);
  if (accepted_edit(s, c, l))
    save(s, c, l);
  else
    s.MMENUDECLA += stored;
}

}  // namespace tv
