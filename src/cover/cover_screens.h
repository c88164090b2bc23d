// What the cover's entry function hands down to its two screens: the
// screen variables of the family being edited, the person data and the
// states being rebuilt by the save.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cover/cover.h"
#include "platform/date/date.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "platform/value/value.h"

namespace tv {

struct Session;

// The body of a cover screen ends here: column 79 is the main frame, which a
// blank key field clearing the rest of its row must leave standing.
inline constexpr int kLastBodyColumn = 78;

struct Cover {
  CoverPersons p;
  Value MPERIODO = Value::date(Date());
  Value MDECLACLA = Value::text("+");
  Value MDECLADNI = Value::text(space(10));
  Value MDECLANOM = Value::text(space(35));
  Value MDECLAANO = Value::number(0, 4, 0);
  Value MDECLADIS = Value::text(" ");
  Value MDECLACEU = Value::text(" ");
  Value MDECLAEXT = Value::text(" ");
  Value MDECLAASI = Value::text(" ");
  Value MCOMUNFAM = Value::number(0, 2, 0);
  Value MREGIMMAT = Value::text(" ");
  Value MCODIGVIA = Value::text(space(5));
  Value MNOMBRVIA = Value::text(space(29));
  Value MCAMBIVIA = Value::text(" ");
  Value MNUMERVIA = Value::text(space(7));
  Value MESCALVIA = Value::text(space(2));
  Value MPISOVIA = Value::text(space(2));
  Value MPUERTVIA = Value::text(space(2));
  Value MTELEFONO = Value::text(space(10));
  Value MCODIGPOS = Value::text(space(5));
  Value MMUNIC = Value::text(space(18));
  Value MPROVI = Value::text(space(18));
  Value MCONYUCLA = Value::text(" ");
  Value MCONYUDNI = Value::text(space(10));
  Value MCONYUNOM = Value::text(space(35));
  Value MCONYUANO = Value::number(0, 4, 0);
  Value MCONYUDIS = Value::text(" ");
  Value MCONYUCEU = Value::text(" ");
  Value MCOMUNCON = Value::number(0, 2, 0);
  Value MDELEG = Value::text(space(20));
  Value MADMIN = Value::text(space(20));
  Value MCODIGADM = Value::text(space(5));
  Date MINICIO;
  std::string MELEDECLAR = " ";
  std::string MPATIMPRES = " ";
};

// Screen 1 with its save, then screen 2.
void DATOS1(Session& s, Cover& c);

// The screen variables of a new family, or of the family at MREGISLIS.
void cover_load_new(Session& s, Cover& c);
void cover_load_family(Session& s, Cover& c);

// The family number of a new family, given under the lock of the counter
// record; false when the user left with "-".
bool cover_new_number(Session& s);
// The save of screen 1: family record, declarant's and spouse's records.
bool cover_save_screen1(Session& s, Cover& c);
// Screen 2 with its save. MMENUDECLA is rebuilt: from the slots saved, or
// from the slots as stored when the screen is left without its save.
void DATOS11(Session& s, Cover& c);

// The cover's fields: the help of F_WHEN in `mode` on entry, the keys that
// help armed disarmed and `check` on leaving.
void cover_field(Session& s, int row, int col, Value& var, std::string name, std::string picture, int mode,
                 std::string help, std::function<bool()> check = {});
// A community field with its table while it is entered.
void cover_community(Session& s, int row, int col, Value& var, std::string name);
// One group's read (only shown in the display pass), PgDn and PgUp blocked
// while `key` is blank; the windows its fields opened are closed after it.
void cover_read_group(Session& s, const Value* key);
bool cover_filled(const Value& v);
bool cover_code_in(Session& s, const Value& v, std::string_view codes);
const std::string& cover_disability_help();
const std::string& cover_ceuta_help();
const std::string& cover_nif_help();

// Person records of the family: the record of `declanum` searched forward
// from the current record (the family record again when there is none);
// found, recalled or appended and locked (a new one resets the states);
// the states reset by a return waiting to be printed; the states written
// on the family record.
bool cover_find_person(Session& s, int declanum);
bool cover_person_record(Session& s, Cover& c, int declanum);
void cover_reset_states(Cover& c, const table::Area& a, bool income);
void cover_save_states(Session& s, Cover& c);
// Person p's cells into the block at `base`, its country into `country`.
void cover_put_block(table::Area& a, int base, int country, const CoverPersons& p, int person);
// The same fields added to a list, for one write with others.
void cover_block_fields(const table::Area& a, std::vector<table::FieldValue>& out, int base, int country,
                        const CoverPersons& p, int person);

// The cover text: screen 1 or 2 of the "1 " block, title on row 3.
void cover_draw_text(Session& s, int screen);

}  // namespace tv
