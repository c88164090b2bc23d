// The income menu of a family: the section chosen, its declarants, and the
// element cycle of the section for each declarant.
#include <string>

#include "income/element.h"
#include "income/income.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr std::string_view kMenuCodes = "- A B1B2C E1E2E4E5E6F1F2F3F4E5G1G2G3G4I1I2I3I4M4M5ODDCDA";

// ELEDECLAR of the family record set under its lock.
void set_income_state(Session& s, std::string_view value) {
  set_family_field(s, "ELEDECLAR", value, show_write_error);
}

// The menu prompt; the code chosen, "-" to leave.
std::string ask_section(Session& s) {
  return ask_menu_option(s, "0 ", "¿ OPCION ?    [  ]  [. ] Marcar Datos /[- ] Salir"_cp, F_MOSTRARE, kMenuCodes);
}

// Step 6: the section opened for the declarant chosen.
void start_section(Session& s, ElementCycle& c) {
  c.MAMBITO = ambit_key(family_number(s), declarant_code(s),
                        c.section->stored);
  seek_ambit(s, c);
  s.MPASA = " ";
  c.A_SUM.clear();
  c.MELEMENTO.set_number(0);
  c.MNUEVOELE = 0;
  c.MREGISELE = 0;
  c.MGUARDA = "-";
  c.saved = ElementCycle::Saved::No;
  c.MCLAVE = "  ";
  c.MTEXTO = std::string(kTextoWidth, ' ');
  c.MVALOR = Decimal();
  c.MVALORANT = Decimal();
}

// Steps 7 and 8: the screen and the element prompt until the declarant
// leaves the section.
void element_cycle(Session& s, ElementCycle& c, ScreenFn screen) {
  for (;;) {
    s.areas->select(kAreaRenta);
    screen(s, c);
    ask_element(s, c);
    if (c.MELEMENTO.as_number() == Decimal(-1)) break;
    s.con.restore(s.MPANTAENTR);
    s.MPASA = c.MREGISELE == 0 ? "-" : "+";
  }
  if (c.MGUARDA == "+") set_income_state(s, state::kIncomeUnfinished);
}

// Steps 4 and 5: the section screen and its declarant loop.
void enter_section(Session& s, const IncomeSection& section, ScreenFn screen) {
  ElementCycle c;
  c.section = &section;
  c.MAPARTADO = section.stored;
  c.MPROCE = section.screen;
  s.con.restore(s.MPANTAMENU);
  shell_family_line(s);
  F_PANTA(s, c.MAPARTADO);
  s.MPANTAENTR = s.con.save(2, 0, 24, 79);
  for (;;) {
    F_DECLARAN(s, c.MAPARTADO);
    if (s.MDECLAR.as_text() == "-") break;
    if (c.MAPARTADO == "DA") F_PANTACOM(s);
    start_section(s, c);
    element_cycle(s, c, screen);
  }
  s.MMENSAJE.clear();
}

}  // namespace

void ENTRAREN(Session& s) {
  if (family_field(s, "ELEDECLAR") == state::kIncomeNotActivated)
    set_income_state(s, state::kIncomeUnfinished);
  for (;;) {
    const std::string code = ask_section(s);
    s.MMENSAJE.clear();
    if (code == "- ") break;
    const IncomeSection* section = section_by_menu(code);
    const ScreenFn screen = section ? find_screen(section->screen) : nullptr;
    if (!screen) {
      s.MMENSAJE = " ¡ OPCION NO DISPONIBLE !"_cp;
      continue;
    }
    s.MMENUVAL = section_declarants(*section, s.MMENUDECLA);
    s.MMENSAJE = "/ [" + F_DECLA(s.MMENUVAL) + "] Declarantes";
    enter_section(s, *section, screen);
  }
  s.MMENSAJE.clear();
  s.areas->select(kAreaLista);
}

}  // namespace tv
