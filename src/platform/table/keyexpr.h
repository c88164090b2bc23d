// Index key expressions: the text kept in an index header ("str(RENTANUM,3)+
// APARTADO", "CLAVE", "DECLANOM+str(DECLANUM,1)"), checked against a table's
// fields once and then evaluated on raw DBF records into fixed-width key
// bytes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/schema.h"

namespace tv::table {

class KeyExpr {
 public:
  // Field names (case-insensitive); STR(field, len[, dec]) of an N field: the
  // number rounded to dec decimals (0 when omitted), right-aligned in len
  // characters, len asterisks when it does not fit; DTOS(field) of a D field
  // (YYYYMMDD); UPPER(expr) (a-z only); SUBSTR(expr, start[, len]) (1-based);
  // "+" joining character values. Blanks around tokens are ignored. A plain
  // N field as the whole key is its text in the record (the field's width);
  // a plain D field is its YYYYMMDD text. nullopt with *error set when the
  // text is not such an expression over `schema`.
  static std::optional<KeyExpr> parse(std::string_view text, const Schema& schema, std::string* error);

  // The key bytes (exactly key_size() of them) from a raw DBF record: the
  // deleted flag at byte 0 and every field at its Field::offset.
  std::string evaluate(const char* record) const;
  void evaluate_into(const char* record, std::string& out) const;

  int key_size() const { return key_size_; }
  // Decimals of a numeric key (a plain N field or a STR), 0 otherwise: what
  // the index header records.
  int decimals() const { return decimals_; }
  const std::string& text() const { return text_; }

  // The longest key an index page can hold.
  static constexpr int kMaxKeySize = 256;

  struct Node;

 private:
  std::string text_;
  std::shared_ptr<const Node> root_;
  int key_size_ = 0;
  int decimals_ = 0;
};

}  // namespace tv::table
