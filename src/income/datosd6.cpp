// The attributed-income screen of section "D6": the income an entity in
// income attribution (a partnership, a community of goods) attributes to the
// declarant, with the four reductions of its business activity entered in a
// window, and the attributed gain with its exemptions.
#include <string>

#include "income/element.h"
#include "income/screen_fields.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Kind = FieldDecl::Kind;

FieldDecl amount(int n, int row, int col, std::string_view help = "") {
  return {Kind::Amount, n, row, col, "", 4, help, "", std::nullopt};
}

// Every field in one read, in this order.
const FieldDecl kFields[] = {
    {Kind::Text, 1, 5, 15, "@!", 1, "Nombre Entidad/NI Extranjero. En blanco anula", "", std::nullopt, true},
    {Kind::Text, 2, 5, 43, "!!!!!!!!!", 1, "N.I.F. Entidad Nacional/Blanco Extranjero", "", std::nullopt},
    {Kind::Amount, 1, 5, 66, "999.99", 4, "", "", std::nullopt},
    amount(27, 7, 3),
    amount(28, 7, 15),
    amount(2, 8, 27),
    amount(3, 8, 39),
    amount(4, 8, 51),
    amount(5, 8, 67),
    amount(6, 9, 67),
    amount(7, 10, 67),
    amount(8, 11, 27),
    amount(9, 11, 39),
    amount(10, 11, 51),
    amount(11, 11, 67),
    {Kind::Text, 3, 12, 24, "#", 1, "[+] Criterio de imputación cobros y pagos"_cp, " +", std::nullopt},
    amount(12, 12, 27),
    amount(13, 12, 39),
    amount(15, 12, 67),
    amount(16, 13, 67),
    amount(17, 14, 67),
    amount(18, 15, 51, ". Ganancia patrimonial"),
    amount(21, 16, 27, ". Ganancias exentas 50% inmuebles urbanos"),
    amount(35, 16, 51, ". Ganancias exentas Reinv.Entid.Nueva Creación"_cp),
    amount(19, 17, 27, ". Valor trans.destinado renta vitalicia"),
    amount(22, 17, 51, ". Ganancias exentas reinver.renta vitalicia"),
    amount(20, 18, 27, ". Valor trans.aplicable D.T.9"),
    amount(24, 18, 51, ". Reducción aplicada D.T.9"_cp),
    amount(23, 19, 27, ". Ganancia reducible D.T.9"),
    amount(25, 19, 51, ". Ganancia reducida no exenta"),
    amount(29, 20, 67, ". Ganancia no exenta imputable a 2016"),
    amount(30, 21, 67, ". Pérdidas atribuidas por la entidad"_cp),
};
const std::span<const FieldDecl> kGroups[] = {kFields};

void show_in_place(Session& s, int row, int col, const Decimal& d) {
  show_amount(s, row, col, d);
  if (s.engine.reading()) s.engine.refresh();
}

void show_reduction_sum(Session& s, ElementCycle& c) { show_amount(s, 12, 51, c.amount(14)); }

// F_ATRIB3: the sum of the four reductions, in the window and in amount 14.
bool F_ATRIB3(Session& s, ElementCycle& c) {
  s.con.unbind('+');
  c.set_amount(14, c.amount(31) + c.amount(32) + c.amount(33) + c.amount(34));
  show_amount(s, 10, 67, c.amount(14));
  return true;
}

// The window of the activity's reductions, after amount 13 is left. Esc in
// it closes it and the element's editing goes on.
void F_REDUATRI(Session& s, ElementCycle& c) {
  s.con.unbind(console::kIns);
  s.con.unbind('-');
  F_ABRECUAD(s, 3, 43, 17, 79, " REDUCCIONES A.ECONOMICAS ");
  const char* labels[] = {"Prov.Gtos.Difi.", "Reducc.a.32.1 ", "Reducc.a.32.2.3", "Reducc.a.32.3 ", "Suma Reducciones"};
  for (int i = 0; i < 5; ++i) s.con.write(6 + i, 48, labels[i]);
  show_amount(s, 10, 67, c.amount(14));
  s.con.bind(console::kEsc, [&s] { s.engine.clear_gets(); });
  for (int n = 31; n <= 34; ++n)
    F_GET(s, 6 + n - 31, 67, c.A_ELEMENTO.at(n), "A_ELEMENTO[" + std::to_string(n) + "]", std::string(kAmountPicture),
          [&s] { return F_WHEN(s, 4, ""); }, [&s, &c] { return F_ATRIB3(s, c); });
  s.engine.read();
  F_CIERCUAD(s);
  shell_bind(s, console::kEsc, F_ESCAREN);
}

// F_ATRIB and F_ATRIB2: the net of the line of the field left, and the
// gain not exempt.
bool recompute(Session& s, ElementCycle& c, std::string_view field) {
  const int f = amount_left(field);
  if (f >= 2 && f <= 4) {
    c.set_amount(5, round(c.amount(2) - c.amount(3) - c.amount(4), 2));
    show_in_place(s, 8, 67, c.amount(5));
  }
  if (f >= 8 && f <= 10) {
    c.set_amount(11, round(c.amount(8) - c.amount(9) - c.amount(10), 2));
    show_in_place(s, 11, 67, c.amount(11));
  }
  if (f == 13) F_REDUATRI(s, c);
  if (f == 12 || f == 13) {
    c.set_amount(15, round(c.amount(12) - c.amount(13) - c.amount(14), 2));
    show_in_place(s, 12, 67, c.amount(15));
  }
  if (f >= 2 && f <= 13) show_reduction_sum(s, c);
  const bool gain = f == 18 || f == 21 || f == 35 || f == 22 || f == 24;
  if (gain) {
    c.set_amount(25, round(c.amount(18) - c.amount(21) - c.amount(22) - c.amount(35) - c.amount(24), 2));
    show_in_place(s, 19, 51, c.amount(25));
  }
  if (gain || f == 25) {
    c.set_amount(29, c.amount(25));
    show_in_place(s, 20, 67, c.amount(29));
  }
  if (field.empty()) show_reduction_sum(s, c);
  return true;
}

// Row 5 of an element: cleared, "ELEMENTO: " before the number and the
// label of the share.
void loaded(Session& s, ElementCycle& c) {
  s.con.clear_box(5, 1, 5, 78);
  s.con.write(5, 1, "ELEMENTO: ");
  s.con.write(5, 53, "% Particip.:       %");
  show_reduction_sum(s, c);
}

void summary(Session& s, ElementCycle& c) {
  fields::summary_words(s, 11);
  for (const FieldDecl& f : kFields)
    if (f.kind == Kind::Amount && f.n != 1) show_amount(s, f.row, f.col, c.A_SUM.at(f.n));
  show_amount(s, 12, 51, c.A_SUM.at(14));
}

const ScreenDecl kScreen = {"D6", kGroups, recompute, summary, loaded, 11};

}  // namespace

void DATOSD6(Session& s, ElementCycle& c) { run_screen(s, c, kScreen); }

}  // namespace tv
