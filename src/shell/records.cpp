#include "shell/records.h"

#include "platform/text/text.h"

namespace tv {

std::string family_prefix(int family) { return padl(std::to_string(family), 3); }

namespace state {

bool income_finished(std::string_view eledeclar) {
  return eledeclar == kIncomeIndividual || eledeclar == kIncomeSeparate || eledeclar == kIncomeJoint;
}

// The leading number of the text, read as a number is read from text:
// blanks, then an optional sign and digits; anything else ends it.
bool archived(std::string_view renimpres) {
  std::size_t i = renimpres.find_first_not_of(' ');
  if (i == std::string_view::npos || renimpres[i] == '-') return false;
  if (renimpres[i] == '+') ++i;
  bool positive = false;
  for (; i < renimpres.size() && renimpres[i] >= '0' && renimpres[i] <= '9'; ++i) positive |= renimpres[i] != '0';
  return positive;
}

}  // namespace state

}  // namespace tv
