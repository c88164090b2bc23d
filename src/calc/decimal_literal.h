// 9040.00_dec: an amount or rate of a rule table, read exactly at compile
// time, so that the tables of the liquidation can be constant data.
#pragma once

#include <stdexcept>

#include "platform/decimal/decimal.h"

namespace tv::calc_literals {

consteval Decimal operator""_dec(const char* text) {
  Decimal::Raw units = 0;
  int places = -1;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.' && places < 0) {
      places = 0;
    } else if (*p >= '0' && *p <= '9') {
      units = units * 10 + (*p - '0');
      if (places >= 0) ++places;
    } else {
      throw std::invalid_argument("not a plain decimal literal");
    }
  }
  if (places > Decimal::kScale) throw std::invalid_argument("too many decimals");
  for (int i = places < 0 ? 0 : places; i < Decimal::kScale; ++i) units *= 10;
  return Decimal::from_raw(units);
}

}  // namespace tv::calc_literals
