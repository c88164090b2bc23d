// The check letter of the Spanish identity number, and the NIF field check
// that writes it.
#include <cctype>
#include <string>

#include "cover/cover.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "shell/shell.h"

namespace tv {
namespace {

// The published table of the check letter, indexed by the remainder 0-22.
constexpr std::string_view kLetters = "TRWAGMYFPDXBNJZSQVHLCKE";

// The digits of the leading number, leading blanks and zeros dropped.
std::string leading_number(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  std::string digits;
  for (; at != std::string_view::npos && at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!std::isdigit(c)) break;
    if (digits.empty() && c == '0') continue;
    digits += static_cast<char>(c);
  }
  return digits;
}

}  // namespace

char nif_letter(long long n) { return kLetters[static_cast<std::size_t>(n % 23)]; }

NifCheck nif_check(std::string_view text) {
  const std::string digits = leading_number(text);
  if (digits.empty()) return {std::string(text), true};
  const int room = static_cast<int>(text.size()) - 1;
  // Past 18 digits the number is no identity and would not fit a long long.
  if (static_cast<int>(digits.size()) > room || digits.size() > 18) return {std::string(text), false, true};
  const char letter = nif_letter(std::stoll(digits));
  const std::string typed = rtrim(text);
  return {padl(digits, room) + letter, !typed.empty() && typed.back() == letter};
}

bool F_NIF(Session& s, Value& var) {
  NifCheck c = nif_check(var.as_text());
  if (c.too_long) records_ui::show_message(s, "¡ N.I.F. INCORRECTO ! Demasiadas cifras: no cabe la letra"_cp);
  var.set_text(std::move(c.value));
  return c.accepted;
}

}  // namespace tv
