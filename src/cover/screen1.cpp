// Cover screen 1: the period, the first declarant, the address and the
// spouse, each group one read, then "¿ CORRECTO ?" and the save.
#include <functional>
#include <string>

#include "cover/cover_screens.h"
#include "shell/shell.h"

namespace tv {

const std::string& cover_disability_help() {
  return "Disminuido: [1] >=33% y <65% /[2] Como 1 desplaz.asistido /[3] >=65%+Judic."_cp;
}
const std::string& cover_ceuta_help() { return "Residente en Ceuta/Melilla : [1] <5 años /[2] >=5 años"_cp; }
const std::string& cover_community_help() { return "Código Comunidad Autónoma : 1 a 13 y 16 a 20"_cp; }
const std::string& cover_nif_help() { return ". Cálculo Automático del N.I.F."_cp; }

bool cover_filled(const Value& v) { return !alltrim(v.as_text()).empty(); }

// A field: its help mode and text on entry, the keys of that text disarmed
// and `check` on leaving.
void cover_field(Session& s, int row, int col, Value& var, std::string name, std::string picture, int mode,
                 std::string help, std::function<bool()> check) {
  F_GET(
      s, row, col, var, std::move(name), std::move(picture), [&s, mode, help] { return F_WHEN(s, mode, help); },
      [&s, help, check] { return F_NADA(s, help) && (!check || check()); });
}

bool cover_code_in(Session& s, const Value& v, std::string_view codes) { return F_MENU(s, v.as_text(), codes); }

// A community field: the table while it is entered, closed by a valid code.
void cover_community(Session& s, int row, int col, Value& var, std::string name) {
  F_GET(
      s, row, col, var, std::move(name), "99", [&s] { return F_WHEN(s, 1, cover_community_help()) && F_COMUNI(s, 0); },
      [&s, &var] {
        if (!community_valid(static_cast<int>(var.as_number().to_long()))) return false;
        return F_CIERCUAD(s);
      });
}

// Runs the group's read (only shows it in the display pass), with PgDn and
// PgUp blocked while its key field is blank. A code table left open by Esc
// is closed with it.
void cover_read_group(Session& s, const Value* key) {
  if (s.MPASA == "+") {
    s.engine.display();
    return;
  }
  const bool block = key && !cover_filled(*key);
  if (block) {
    shell_bind(s, console::kPgDn, F_SETMENU);
    shell_bind(s, console::kPgUp, F_SETMENU);
  }
  const std::size_t windows = s.A_VENTANA.size();
  s.engine.read();
  while (s.A_VENTANA.size() > windows) F_CIERCUAD(s);
  s.con.unbind(console::kPgDn);
  s.con.unbind(console::kPgUp);
  s.con.unbind('.');
}

namespace {

void period(Session& s, Cover& c) {
  cover_field(s, 5, 20, c.MPERIODO, "MPERIODO", "", 0, "", [&s, &c] {
    const Date d = c.MPERIODO.as_date();
    return !d.empty() && d.year() == s.MRENPERFIN.year() && d >= c.MINICIO;
  });
  cover_read_group(s, nullptr);
  if (s.MPASA == "-" && c.MCOMUNCON.as_number() == Decimal(0)) c.MCOMUNCON = c.MCOMUNFAM;
}

void declarant(Session& s, Cover& c) {
  cover_field(s, 11, 4, c.MDECLACLA, "MDECLACLA", "#", 3, " /[.] Salto /[+] Perceptor Rentas",
              [&s, &c] { return cover_code_in(s, c.MDECLACLA, "+"); });
  cover_field(s, 11, 7, c.MDECLADNI, "MDECLADNI", std::string(10, '!'), 3, cover_nif_help(),
              [&s, &c] { return cover_filled(c.MDECLADNI) && F_NIF(s, c.MDECLADNI); });
  cover_field(s, 11, 18, c.MDECLANOM, "MDECLANOM", std::string(35, '!'), 3, "",
              [&c] { return cover_filled(c.MDECLANOM); });
  cover_field(s, 11, 57, c.MDECLADIS, "MDECLADIS", "#", 1, cover_disability_help(),
              [&s, &c] { return cover_code_in(s, c.MDECLADIS, " 123"); });
  cover_field(s, 11, 62, c.MDECLACEU, "MDECLACEU", "#", 1, cover_ceuta_help(),
              [&s, &c] { return cover_code_in(s, c.MDECLACEU, " 12"); });
  cover_community(s, 11, 68, c.MCOMUNFAM, "MCOMUNFAM");
  cover_field(s, 11, 74, c.MREGIMMAT, "MREGIMMAT", "!", 1,
              "[ ]Soltero /[G]C.Gananc. /[S]C.Sep.Bienes /[3]Viudo /[4]Separado-Divorc.",
              [&s, &c] { return cover_code_in(s, c.MREGIMMAT, " GS34"); });
  cover_read_group(s, &c.MDECLADNI);
  c.MDECLACLA.set_text("+");
  s.con.write(11, 4, "+");
  if (s.MPASA == "-") F_ADICIO(s, c.p, 1, c.MDECLANOM.as_text(), "DEC");
}

void address(Session& s, Cover& c) {
  cover_field(s, 14, 2, c.MCODIGVIA, "MCODIGVIA", "!!!!!", 1, "Tipo nuevo de vía / [.] Salto"_cp);
  cover_field(s, 14, 9, c.MNOMBRVIA, "MNOMBRVIA", std::string(29, '!'), 0, "");
  cover_field(s, 14, 40, c.MNUMERVIA, "MNUMERVIA", std::string(7, '!'), 0, "");
  cover_field(s, 14, 49, c.MESCALVIA, "MESCALVIA", "!!", 0, "");
  cover_field(s, 14, 55, c.MPISOVIA, "MPISOVIA", "!!", 0, "");
  cover_field(s, 14, 61, c.MPUERTVIA, "MPUERTVIA", "!!", 0, "");
  cover_field(s, 14, 66, c.MTELEFONO, "MTELEFONO", std::string(10, '!'), 0, "");
  cover_field(s, 16, 4, c.MCODIGPOS, "MCODIGPOS", "99999", 0, "");
  cover_field(s, 16, 12, c.MMUNIC, "MMUNIC", std::string(18, '!'), 0, "");
  cover_field(s, 16, 32, c.MPROVI, "MPROVI", std::string(18, '!'), 0, "");
  cover_field(s, 16, 55, c.MDECLAEXT, "MDECLAEXT", "#", 1,
              "Obliga.Patrimo.: [1] No Resid.Real /[2] No Resid.Personal /[3] Resid.Real",
              [&s, &c] { return cover_code_in(s, c.MDECLAEXT, " 123"); });
  cover_field(s, 16, 68, c.MDECLAASI, "MDECLAASI", "#", 1,
              "Asignación Tribut.: [1] I.Católica /[2] Fin social /[3] Ambas /[4] Ninguna"_cp,
              [&s, &c] { return cover_code_in(s, c.MDECLAASI, " 1234"); });
  cover_read_group(s, nullptr);
}

void spouse(Session& s, Cover& c) {
  cover_field(s, 20, 4, c.MCONYUCLA, "MCONYUCLA", "#", 2, " /[+] Cónyuge /[-] No residente sin IRPF"_cp, [&s, &c] {
    F_NULO(s, c.MCONYUCLA, 20, 7, 20, kLastBodyColumn);
    return cover_code_in(s, c.MCONYUCLA, " +-");
  });
  cover_field(s, 20, 7, c.MCONYUDNI, "MCONYUDNI", std::string(10, '!'), 3, cover_nif_help(), [&s, &c] {
    return (cover_filled(c.MCONYUDNI) || c.MCONYUCLA.as_text() == "-") && F_NIF(s, c.MCONYUDNI);
  });
  cover_field(s, 20, 18, c.MCONYUNOM, "MCONYUNOM", std::string(35, '!'), 3, "",
              [&c] { return cover_filled(c.MCONYUNOM); });
  cover_field(s, 20, 57, c.MCONYUDIS, "MCONYUDIS", "#", 1, cover_disability_help(),
              [&s, &c] { return cover_code_in(s, c.MCONYUDIS, " 123"); });
  cover_field(s, 20, 62, c.MCONYUCEU, "MCONYUCEU", "#", 1, cover_ceuta_help(),
              [&s, &c] { return cover_code_in(s, c.MCONYUCEU, " 12"); });
  cover_community(s, 20, 68, c.MCOMUNCON, "MCOMUNCON");
  cover_read_group(s, &c.MCONYUCLA);
  const std::string code = c.MCONYUCLA.as_text();
  if (std::string_view(" +-").find(code) == std::string_view::npos) {
    c.MCONYUCLA.set_text(cover_filled(c.MCONYUNOM) ? "+" : " ");
    s.con.write(20, 4, c.MCONYUCLA.as_text());
    s.MPASA = "-";
  }
  if (s.MPASA == "-" && (c.MCONYUCLA.as_text() == "+" || c.MCONYUCLA.as_text() == "-"))
    F_ADICIO(s, c.p, 2, c.MCONYUNOM.as_text(), "CON");
}

void screen(Session& s, Cover& c) {
  shell_bind(s, console::kEsc, F_ESCAREN);
  s.M_SALTO = "-";
  shell_clear_prompt(s);
  period(s, c);
  declarant(s, c);
  address(s, c);
  spouse(s, c);
  s.con.unbind(console::kEsc);
}

}  // namespace

// Drawn over the caller's background (the main frame and the family line
// or "Nueva Alta"): the text lines cover the body from column 1 to 78.
void DATOS1(Session& s, Cover& c) {
  cover_draw_text(s, 1);
  for (;;) {
    screen(s, c);
    if (s.engine.last_key() == console::kEsc) return;
    if (!F_CORRECTO(s, " +-")) return;
    if (s.MOPCION.as_text() == "+") {
      s.MPASA = "-";
      continue;
    }
    if (s.MPASA == "-") {
      if (s.MNUMERO.as_number() == Decimal(999) && !cover_new_number(s)) return;
      if (!cover_save_screen1(s, c)) return;
    }
    DATOS11(s, c);
    return;
  }
}

}  // namespace tv
