// The C library's locale of a Spanish office, whose numbers are written
// with a decimal comma ("72,5") and a point between thousands, set for every
// category while a test runs: whatever the program writes or reads as a
// number must come out as under the "C" locale. The test build makes
// es_ES.UTF-8 itself (localedef into its own folder), so that the tests do
// not depend on the locales generated on the machine.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace tv::test {

constexpr const char* kSpanishLocale = "es_ES.UTF-8";
constexpr const char* kPlainLocale = "C.UTF-8";

// setlocale(LC_ALL, name), looking also in the test build's own folder of
// locales; false when neither has it.
inline bool set_c_locale(const char* name) {
  if (std::setlocale(LC_ALL, name) != nullptr) return true;
#ifdef TALVEROS_TEST_LOCPATH
  const char* was = std::getenv("LOCPATH");
  const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
  setenv("LOCPATH", TALVEROS_TEST_LOCPATH, 1);
  const bool found = std::setlocale(LC_ALL, name) != nullptr;
  // The locale stays loaded; the other tests look for theirs as usual.
  if (before)
    setenv("LOCPATH", before->c_str(), 1);
  else
    unsetenv("LOCPATH");
  return found;
#else
  return false;
#endif
}

// The locale `name` for every category while it lives, "C" again after.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : ok_(set_c_locale(name)) {}
  ~ScopedLocale() { std::setlocale(LC_ALL, "C"); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// The decimal separator the C library writes now ("," under the Spanish
// locale): a test under a locale checks it took.
inline std::string c_decimal_point() { return std::localeconv()->decimal_point; }

}  // namespace tv::test
