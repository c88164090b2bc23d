// A damaged amount is named where it is read: the work areas call
// damaged_amount_words() with the record on which they met it, and the
// screens, pages and listings tell the first one on row 23.
#include <string>

#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records.h"
#include "shell/records_ui.h"
#include "shell/session.h"

namespace tv::records_ui {

namespace {

std::string whole(const table::Area& a, std::string_view field) { return std::to_string(a.number(field).to_long()); }

std::string namer(const table::Area& a, int field) { return damaged_amount_words(a, field); }

}  // namespace

const std::string& damaged_amount_prefix() {
  static const std::string prefix = "IMPORTE DAÑADO: "_cp;
  return prefix;
}

std::string damaged_amount_words(const table::Area& a, int field) {
  const std::string name = field >= 1 && field <= a.field_count()
                               ? a.schema().fields[static_cast<std::size_t>(field - 1)].name
                               : std::string("?");
  std::string where;
  if (a.field_pos("RENTANUM") == 0)
    where = a.alias() + " REGISTRO " + std::to_string(a.recno());
  else if (a.field_pos("ELEMENTO") > 0 && a.text("CLAVE") == kInvoiceLine)
    // An invoice line, by its invoice's number.
    where = "FAMILIA " + whole(a, "RENTANUM") + " DECLARANTE " + whole(a, "DECLANUM") + " FACTURA " +
            alltrim(a.text("TEXTO").substr(0, 4));
  else if (a.field_pos("ELEMENTO") > 0 && alltrim(a.text("APARTADO")).empty())
    // A wealth item of its own, by its class.
    where = "FAMILIA " + whole(a, "RENTANUM") + " DECLARANTE " + whole(a, "DECLANUM") + " PATRIMONIO " +
            alltrim(a.text("CLAVE"));
  else if (a.field_pos("ELEMENTO") > 0)
    where = "FAMILIA " + whole(a, "RENTANUM") + " DECLARANTE " + whole(a, "DECLANUM") + " APARTADO " +
            alltrim(a.text("APARTADO")) + " ELEMENTO " + whole(a, "ELEMENTO");
  else
    where = "FAMILIA " + whole(a, "RENTANUM") + " DECLARANTE " + whole(a, "DECLANUM") + " " + a.alias();
  return damaged_amount_prefix() + where + " " + name;
}

void name_damaged_amounts(Session& s) { s.areas->set_damage_namer(namer); }

void forget_damaged_amounts(Session& s) { s.areas->take_damaged(); }

bool show_damaged_amount(Session& s) {
  const std::string words = s.areas->take_damaged();
  if (words.empty()) return false;
  show_and_wait(s, words);
  return true;
}

}  // namespace tv::records_ui
