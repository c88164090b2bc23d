// The rule of the spouses' compensation in ACABARE's payment questions.
#pragma once

#include <string>

namespace tv::closing {

// MSUSPENDE after the question of declarant `code`, whose CUOTA has the
// sign `sign` (1 to pay, -1 to refund, 0 neither), from the proposal before
// it; `with_spouse` when "2" is among the codes. It ends "+" exactly when
// declarants 1 and 2 both have a quota, of opposite signs; children leave
// it as it was.
std::string compensation_step(const std::string& proposal, char code, int sign, bool with_spouse);

}  // namespace tv::closing
