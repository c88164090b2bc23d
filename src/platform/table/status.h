// What a table call reports: done, refused because another user holds a
// lock or the table (Busy), or failed with a message that names the file
// (Error). Screens show the message on row 23.
#pragma once

#include <string>
#include <utility>

namespace tv::table {

class Status {
 public:
  enum class Code { Ok, Busy, Error };

  Status() = default;
  static Status busy(std::string message) { return Status(Code::Busy, std::move(message)); }
  static Status error(std::string message) { return Status(Code::Error, std::move(message)); }

  Code code() const { return code_; }
  bool ok() const { return code_ == Code::Ok; }
  bool is_busy() const { return code_ == Code::Busy; }
  const std::string& message() const { return message_; }
  explicit operator bool() const { return ok(); }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
  Code code_ = Code::Ok;
  std::string message_;
};

}  // namespace tv::table
