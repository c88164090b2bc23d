// Closing a family's returns: the income return computed alone and jointly
// with the choice of the declaration mode and its stored results, the wealth
// return finished, the bank account, the comparative report, and the
// year-on-year statistics of a declarant.
#pragma once

namespace tv {

struct Session;

// Option 4 of the family menu, with the current family chosen and reserved:
// the income return (ACABARE and its print state, ESTADRE), the wealth
// return (ACABAPA, ESTADPA), the bank accounts (PREPABAN), the invoice of
// the service when MMEMFACTUR is "+", and the comparative report
// (IMPRCOMP). Work area 5 selected on entry and on return.
void ENTRAACA(Session& s);

// The income return: every declarant computed in two passes, then the
// joint return when the family has one, the results stored on each
// return's LISTA16 record; the mode prompt, the payment questions and the
// spouses' compensation. False, with the message shown, when a declarant's
// record is missing or a computation or a write failed: nothing more is
// written then, and the closing stops.
bool ACABARE(Session& s);
// The print state of each finished income return, shown and corrected.
void ESTADRE(Session& s);
// Whether the spouses' returns of opposite signs compensate each other:
// the answer stored in the family record's SUSPENDE.
void ask_spouse_compensation(Session& s);

// The wealth return of each declarant computed and stored, and whether it
// is finished. False as ACABARE.
bool ACABAPA(Session& s);
// The print state of each declarant's wealth return.
void ESTADPA(Session& s);

// The bank account of each return ("BA" record of RENTA16).
void PREPABAN(Session& s);

// The comparative report of the family's returns and the list of its
// elements, on the printer port or in COMPARA.TXT for the viewer.
void IMPRCOMP(Session& s);

// Option 7 of the family menu: a declarant's figures of this year against
// those of last year's office folder (MMEMDIRANT, beside the data folder),
// on the screen, the printer port or ESTADIS.TXT.
void ENTESTAD(Session& s);

}  // namespace tv
