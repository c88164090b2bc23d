// How an element's 70-character TEXTO is cut into sub-fields, and the
// layouts that an income element shares with the wealth item it carries:
// the income screens write those positions, the wealth rows write them
// again, and each reads the one declaration here.
#pragma once

#include <array>
#include <span>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shell/records.h"

namespace tv {

// One text sub-field: the positions first..last of TEXTO, 1-based.
struct TextField {
  int first = 0;
  int last = 0;
  constexpr int width() const { return last - first + 1; }
};

// The sub-fields of a section, written as the positions they take in TEXTO:
// TextLayout("1-30, 31, 32-51") is sub-fields 1-30, 31 and 32-51, numbered
// in that order. A range outside 1..70, or two sub-fields sharing a position,
// does not compile.
class TextLayout {
 public:
  static constexpr int kMaxFields = 16;

  consteval TextLayout(const char* ranges) {
    const char* p = ranges;
    while (*p) {
      while (*p == ' ' || *p == ',') ++p;
      if (!*p) break;
      TextField f;
      f.first = read_number(p);
      f.last = f.first;
      if (*p == '-') {
        ++p;
        f.last = read_number(p);
      }
      add(f);
    }
    if (count_ == 0) throw "a text layout needs at least one sub-field";
  }

  int size() const { return count_; }
  // The last position of TEXTO a sub-field takes.
  constexpr int reach() const {
    int last = 0;
    for (int i = 0; i < count_; ++i) last = fields_[i].last > last ? fields_[i].last : last;
    return last;
  }
  std::span<const TextField> fields() const { return {fields_.data(), static_cast<std::size_t>(count_)}; }
  // Sub-field n, 1-based.
  const TextField& field(int n) const {
    if (n < 1 || n > count_) throw std::out_of_range("sub-field " + std::to_string(n));
    return fields_[static_cast<std::size_t>(n - 1)];
  }

 private:
  static consteval int read_number(const char*& p) {
    if (*p < '0' || *p > '9') throw "a text layout holds positions and ranges only";
    int n = 0;
    while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
    return n;
  }
  consteval void add(TextField f) {
    if (f.first < 1 || f.last > kTextoWidth || f.last < f.first) throw "sub-field outside TEXTO";
    for (int i = 0; i < count_; ++i)
      if (f.first <= fields_[i].last && fields_[i].first <= f.last) throw "two sub-fields share a position";
    if (count_ == kMaxFields) throw "too many sub-fields";
    fields_[count_++] = f;
  }

  std::array<TextField, kMaxFields> fields_{};
  int count_ = 0;
};

// The income sections whose elements carry a wealth item, by their stored
// APARTADO, with the layout of their TEXTO. The item's text takes the
// positions up to the layout's reach; what lies beyond is the element's own.
struct WealthLinkedTexto {
  std::string_view stored;
  TextLayout layout;
};
inline constexpr TextLayout kMovableCapitalTexto{"1-60"};
inline constexpr TextLayout kRealEstateTexto{"3-22, 23-59, 1-2, 61-70"};
inline constexpr TextLayout kLinkedGainsTexto{"1-45, 46-55"};
inline constexpr WealthLinkedTexto kWealthLinkedTextos[] = {
    {"C1", kMovableCapitalTexto}, {"C2", kMovableCapitalTexto}, {"B ", kRealEstateTexto},
    {"E2", kLinkedGainsTexto},    {"E3", kLinkedGainsTexto},    {"E5", kLinkedGainsTexto},
};

// The layout of a section whose elements carry a wealth item, or nullptr.
constexpr const TextLayout* wealth_linked_texto(std::string_view stored) {
  for (const WealthLinkedTexto& l : kWealthLinkedTextos)
    if (l.stored == stored) return &l.layout;
  return nullptr;
}

}  // namespace tv
