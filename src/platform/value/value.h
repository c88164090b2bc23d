// A Value is what the system's variables and fields hold: text (C), a number
// (N) with its display width and decimals, a date (D) or a logical (L).
// Entry fields, the memory-variable file and table fields all speak Value.
#pragma once

#include <string>
#include <utility>

#include "platform/date/date.h"
#include "platform/decimal/decimal.h"
#include "platform/value/cells.h"

namespace tv {

class Value {
 public:
  enum class Type : char { Undefined = 'U', Char = 'C', Number = 'N', Date = 'D', Logical = 'L' };

  Value() = default;
  static Value text(std::string s) {
    Value v(Type::Char);
    v.text_ = std::move(s);
    return v;
  }
  // width and decimals are how the number shows when nothing else says so
  // (a .MEM record keeps them).
  static Value number(Decimal n, int width = 10, int decimals = 0) {
    Value v(Type::Number);
    v.number_ = n;
    v.width_ = width;
    v.decimals_ = decimals;
    return v;
  }
  static Value date(tv::Date d) {
    Value v(Type::Date);
    v.date_ = d;
    return v;
  }
  static Value logical(bool b) {
    Value v(Type::Logical);
    v.logical_ = b;
    return v;
  }

  Type type() const { return type_; }
  bool is_text() const { return type_ == Type::Char; }
  bool is_number() const { return type_ == Type::Number; }
  bool is_date() const { return type_ == Type::Date; }
  bool is_logical() const { return type_ == Type::Logical; }
  bool defined() const { return type_ != Type::Undefined; }

  // The value of the wrong type reads as that type's empty value.
  const std::string& as_text() const { return text_; }
  const Decimal& as_number() const { return number_; }
  tv::Date as_date() const { return date_; }
  bool as_logical() const { return logical_; }
  int width() const { return width_; }
  int decimals() const { return decimals_; }

  // Assignment keeping the type: a number keeps its width and decimals.
  void set_text(std::string s) { *this = text(std::move(s)); }
  void set_number(Decimal n) {
    int w = type_ == Type::Number ? width_ : 10, d = type_ == Type::Number ? decimals_ : 0;
    *this = number(n, w, d);
  }
  void set_date(tv::Date d) { *this = date(d); }
  void set_logical(bool b) { *this = logical(b); }

  friend bool operator==(const Value& a, const Value& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
      case Type::Char: return a.text_ == b.text_;
      case Type::Number: return a.number_ == b.number_;
      case Type::Date: return a.date_ == b.date_;
      case Type::Logical: return a.logical_ == b.logical_;
      case Type::Undefined: return true;
    }
    return false;
  }

 private:
  explicit Value(Type t) : type_(t) {}
  Type type_ = Type::Undefined;
  std::string text_;
  Decimal number_;
  tv::Date date_;
  bool logical_ = false;
  int width_ = 10;
  int decimals_ = 0;
};

}  // namespace tv
