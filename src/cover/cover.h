// The declaration cover: the complementary personal data of each person,
// the tables of community and relationship codes shown while those codes
// are typed, and the check letter of every NIF field of the system.
#pragma once

#include <string>
#include <string_view>

#include "platform/date/date.h"
#include "platform/value/value.h"

namespace tv {

struct Session;

// The cover of the family MNUMERO, or of a new one when it is 999: screen 1
// (period, first declarant, address, spouse) and its save. A new family
// abandoned before its number is given leaves MNUMERO 0 and no record.
void ENTRACAR(Session& s);

// ---------------------------------------------------------------------------
// NIF check letter
// ---------------------------------------------------------------------------

// The check letter of identity number n: "TRWAGMYFPDXBNJZSQVHLCKE" indexed
// by n mod 23.
char nif_letter(long long n);

// A NIF field's text after the check: `value` as the field must hold it and
// whether the check lets the cursor leave the field.
struct NifCheck {
  std::string value;
  bool accepted = true;
  bool too_long = false;  // refused for more digits than the field holds with the letter
};
// A text whose leading number is 0 (empty, or an identity beginning with a
// letter) passes unchanged. Otherwise the number is right-aligned in all but
// the last position, the letter in the last, and the text passes only when
// it already ended in that letter. A number with more digits than those
// positions (ten digits in a ten-character field) cannot be written with
// its letter: it is refused and left as typed.
NifCheck nif_check(std::string_view text);
// The validity check of a NIF field on its variable (a plain variable or an
// array cell): the variable takes the checked text; a number too long for
// its letter is refused with the reason on row 23.
bool F_NIF(Session& s, Value& var);

// ---------------------------------------------------------------------------
// Autonomous communities and relationship codes
// ---------------------------------------------------------------------------

// Whether `code` is a community: 1 to 13 and 16 to 21.
bool community_valid(int code);
// The table text of a community ("12 MADRID"); empty for any other code.
std::string community_text(int code);
// The table of communities in a window from `column`, left open for the
// field's validity check to close after a valid code. Always true.
bool F_COMUNI(Session& s, int column);
// The relationship codes in a window over rows 7-22, columns 54-78:
// variant 1 for children, 2 for relatives. Left open as F_COMUNI's.
bool F_FAMILIAR(Session& s, int variant);
// The name of the community of the current record of the selected area
// ("CATALUÑA" for 9: its table text without the code); empty when the code
// is none.
std::string F_COMUNIMP(Session& s);

// ---------------------------------------------------------------------------
// Complementary personal data
// ---------------------------------------------------------------------------

// Persons: 1 first declarant, 2 spouse, 3-8 children 1-6, 9-12 relatives
// 1-4. Sex, country, change of address and the four carried flags exist for
// persons 1-8; adoption and death dates for persons 3-12, at person - 2.
struct CoverPersons {
  CoverPersons();
  Cells<8, Value> A_SEXO, A_PAIS, A_CAMB, A_PRIM, A_RECT, A_CERT, A_BORR;
  Cells<12, Value> A_NACI;
  Cells<10, Value> A_ADOP, A_FALL;
  Cells<4, Value> A_NIVE;
  // Person p's cells blanked, as for a person taken off the cover; a new
  // family's persons differ only in the fourth flag, "0".
  void clear(int person);
};

// The window of complementary data of `person` (`kind` "DEC", "CON" or the
// relationship code; "5" has no adoption date), dates typed with four-digit
// years while it is open. Nothing when the last key was Esc. Always true.
bool F_ADICIO(Session& s, CoverPersons& p, int person, std::string_view name, std::string_view kind);
// The window's help line at row 23 from column 39. Always true.
bool F_WEADIC(Session& s, std::string_view text);

}  // namespace tv
