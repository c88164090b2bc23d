// PREPABAN: the bank account of each return, into which a refund is paid
// or from which a payment is debited, as the Spanish IBAN without "ES": one
// "BA" record of RENTA16 per family and declarant code (0 the joint
// return), its TEXTO the 22 characters.
//
// Old records hold the 20-digit domestic account with the two IBAN check
// digits blank in front. They are shown as stored, with the two places
// blank for the user to type: moving the account left would put two digits
// of the bank code into the check-digit places, and every return file would
// carry a wrong IBAN.

#include <array>
#include <string>
#include <string_view>

#include "closing/closing.h"
#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

struct Part {
  int col;
  int width;
  std::string_view help;
};

// Check digits, bank, branch and the account number in three groups.
const std::array<Part, 6> kParts = {{{34, 2, "ES+2 nuevos dígitos"_cp},
                                     {37, 4, "Entidad Bancaria"},
                                     {42, 4, "Sucursal"},
                                     {47, 4, "Numero de Cuenta"},
                                     {52, 4, "Numero de Cuenta"},
                                     {57, 4, "Numero de Cuenta"}}};

struct Account {
  std::array<Value, 6> parts;  // A_BANCO
  std::uint32_t record = 0;    // the "BA" record, 0 when there is none

  std::string joined() const {
    std::string t;
    for (const Value& v : parts) t += v.as_text();
    return t;
  }
};

table::Area& renta(Session& s) { return s.areas->area(kAreaRenta); }

Account find_account(Session& s, char code) {
  Account acc;
  table::Area& a = renta(s);
  a.seek(family_prefix(family_number(s)) + std::string(1, code) + std::string(kBankAccount));
  const std::string text = a.found() ? padr(a.text("TEXTO"), 22) : space(22);
  if (a.found()) acc.record = a.recno();
  int at = 0;
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    acc.parts[i] =
        Value::text(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(kParts[i].width)));
    at += kParts[i].width;
  }
  return acc;
}

// Step 6: the six parts shown, or read; false when Esc ended the entry.
bool enter_account(Session& s, Account& acc, bool editing) {
  shell_bind(s, console::kEsc, F_ESCAREN);
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    const std::string help(kParts[i].help);
    s.engine.add(10, kParts[i].col, acc.parts[i], "A_BANCO",
                 std::string(static_cast<std::size_t>(kParts[i].width), '#'),
                 [&s, help] { return F_WHEN(s, 1, help); }, {});
  }
  bool escaped = false;
  if (editing) {
    s.engine.read();
    escaped = s.engine.last_key() == console::kEsc;
  } else {
    s.engine.display();
  }
  s.con.unbind(console::kEsc);
  return !escaped;
}

// Step 8.
void save_account(Session& s, const Account& acc, char code) {
  shell_clear_prompt(s);
  s.con.write(23, 4, "GUARDANDO . . . ");
  // The account's record, with its index entries, reaches the disk whole.
  table::Unit unit(*s.areas, records_ui::unit_name(s));
  const std::string text = acc.joined();
  s.areas->select(kAreaRenta);
  table::Area& a = renta(s);
  table::Status done;
  if (!is_blank(text)) {
    const table::FieldValue values[] = {{"RENTANUM", Value::number(s.MNUMERO.as_number(), 3, 0)},
                                        {"CLAVE", Value::text(std::string(kBankAccount))},
                                        {"DECLANUM", Value::number(code - '0', 1, 0)},
                                        {"TEXTO", Value::text(text)}};
    if (acc.record != 0) {
      a.go(acc.record);
      if (RECLOCK(s, 0)) done = a.replace(values);
    } else {
      ADDREC(s, 0, values);
    }
  } else if (acc.record != 0) {
    a.go(acc.record);
    if (RECLOCK(s, 0)) done = a.delete_record();
  }
  a.unlock();
  if (!done) records_ui::show_failure(s, done);
  if (done) records_ui::commit_unit(s, unit);
  s.areas->select(kAreaLista);
}

void account_of(Session& s, char code) {
  s.areas->select(kAreaRenta);
  Account acc = find_account(s, code);
  const bool old_form = acc.record != 0 && is_blank(acc.parts[0].as_text()) && !is_blank(acc.joined());
  // A new account, or an old one whose check digits are to be typed, opens
  // for editing; nothing is written until the user confirms.
  s.MPASA = acc.record == 0 || old_form ? "-" : "+";
  for (;;) {
    if (!enter_account(s, acc, s.MPASA == "-")) break;
    const bool keep = F_CORRECTO(s, " +-");
    if (!keep) break;
    if (s.MOPCION.as_text() == "+") {
      s.MPASA = "-";
      continue;
    }
    if (s.MPASA == "-") save_account(s, acc, code);
    break;
  }
  s.areas->select(kAreaLista);
}

}  // namespace

void PREPABAN(Session& s) {
  s.con.clear_box(2, 0, 24, 79);
  s.con.restore(s.MPANTAMENU);
  F_CENTRA(s, 3, 1, 78, " 1.4.- ACABAR DECLARACIONES : DOMICILIACION BANCARIA ");
  renta(s).set_order(kOrderWealth);
  s.MMENUVAL = s.MMENUDECLA.find('0') == std::string::npos ? "0" + s.MMENUDECLA : s.MMENUDECLA;
  s.MMENSAJE = "/ [" + F_DECLA(s.MMENUVAL) + "] Declarantes";
  s.MDECLAR = Value::text(" ");
  s.MPERCE = "";
  s.con.write(10, 10, "IBAN Cuenta Bancaria: ES");
  s.con.write(13, 10, "1.- Es obligatoria la Cuenta Bancaria para Rentas a devolver.");
  s.con.write(15, 10, "2.- En PDF, en caso de Rentas o Patrimonios a Ingresar, si no");
  s.con.write(16, 10, "    figura Cuenta Bancaria es obligatorio el pago en Efectivo.");
  s.con.write(18, 10, "3.- El programa de la AEAT en PDF controla la validez del IBAN.");
  s.MPANTAENTR = s.con.save(2, 0, 24, 79);
  s.areas->select(kAreaLista);
  for (;;) {
    F_DECLARAN(s, "xx");
    const std::string code = s.MDECLAR.as_text();
    if (code == "-" || code.empty()) break;
    account_of(s, code.front());
  }
  s.MMENSAJE.clear();
  renta(s).set_order(kOrderDeclarant);
  s.areas->select(kAreaLista);
}

}  // namespace tv
