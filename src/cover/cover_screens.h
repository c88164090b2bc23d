// What the cover's entry function hands down to its two screens: the
// screen variables of the family being edited, the person data and the
// states being rebuilt by the save.
#pragma once

#include <string>

#include "cover/cover.h"
#include "platform/date/date.h"
#include "platform/value/value.h"
#include "platform/text/text.h"

namespace tv {

struct Session;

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
// The cover text: screen 1 or 2 of the "1 " block, title on row 3.
void cover_draw_text(Session& s, int screen);

}  // namespace tv
