// For a test that counts the calls a screen or a run makes on the office's
// files: while it lives, a lock that a read outside any run keeps stands
// until the program lets it go itself (a wait for a key, a lock that has to
// wait, a write, a unit) or for a few seconds, rather than 25 ms, so that
// what the test counts does not depend on how fast the machine runs it.
#pragma once

#include <chrono>

#include "platform/table/table.h"

namespace tv::test {

class CountedCalls {
 public:
  CountedCalls() { table::set_kept_lock_limit(std::chrono::seconds(5)); }
  ~CountedCalls() { table::set_kept_lock_limit(std::chrono::milliseconds(0)); }
  CountedCalls(const CountedCalls&) = delete;
  CountedCalls& operator=(const CountedCalls&) = delete;
};

}  // namespace tv::test
