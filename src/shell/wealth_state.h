// What the wealth-tax computation leaves for the entry, the views, closing
// and the form 714 file: the result arrays and the working values under the
// names the rest of the system reads them by. The Session holds it apart, as
// s.patri, because several of these names (MOBLDEC above all, here "a wealth
// return is due") are also globals of the income-tax computation.
//
// Owned by wealth/.
#pragma once

#include <string>

#include "platform/decimal/decimal.h"
#include "platform/value/value.h"

namespace tv {

struct WealthState {
  // Class totals at the person's share (index 1 less the dwelling
  // exemption), class flags and the pages of form 714 the person needs.
  Cells<24> A_LIQUIPAT;
  Cells<24> A_CLAVE;
  Cells<10> A_PAGINAPA;

  // Left by F_ZANCALPA.
  Decimal MSUMVIVHAB;  // value of the habitual dwelling
  Decimal MSUMVIVEXE;  // its exempt part
  Decimal MTOTBIE;     // assets
  Decimal MBASIMP;     // assets less debts, before the allowance
  Decimal MDEDGEN;     // allowance
  Decimal MBASLIQ;     // taxable base
  Decimal MBIENEXTR;   // assets counted only for the rate
  Decimal MCUOINT;     // full quota by the scale
  int MCATALAN = 0;    // community whose wealth rules apply (0 outside 1-17)
  std::string MOBLDEC = "-";  // "+" a wealth return is due

  // Left by F_PATINGRE, in the order of the liquidation page.
  Decimal MPATGENER, MPATDIVIR, MBASAHORRO, MLIMIRP, MCUOIRP, MCUOAHORRO, MPARINT, MSUMCUO, MDEDEXC, MDEDLIM;
  Decimal MDEDEFE, MCUOEFE;
  Decimal MTIPMED;  // average rate in percent
  Decimal MCUOEXT, MPOREXT, MDEDEXT;
  Decimal MBASCEU, MPORCEU, MDEDCEU;
  Decimal MCUOMIN, MBIENCAT, MBIENVAL, MCUOBONIF;
  Decimal MCUOING;               // quota to pay
  std::string MELEDECLAR = " ";  // the family's income return mode
};

}  // namespace tv
