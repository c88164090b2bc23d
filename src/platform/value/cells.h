// Arrays numbered from 1, as the computation and its pages number their
// cells: A_LIQUI[220] is the final result. Every access is bounds-checked:
// a wrong cell number is a fault that must stop the program, never a silent
// read of a neighbour.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/decimal/decimal.h"

namespace tv {

[[noreturn]] inline void cell_out_of_range(std::size_t i, std::size_t n) {
  throw std::out_of_range("cell " + std::to_string(i) + " of an array of " + std::to_string(n));
}

// A fixed number of cells.
template <std::size_t N, typename T = Decimal>
class Cells {
 public:
  static constexpr std::size_t size() { return N; }
  T& operator[](std::size_t i) {
    if (i < 1 || i > N) cell_out_of_range(i, N);
    return cells_[i - 1];
  }
  const T& operator[](std::size_t i) const {
    if (i < 1 || i > N) cell_out_of_range(i, N);
    return cells_[i - 1];
  }
  void fill(const T& v) { cells_.fill(v); }
  auto begin() { return cells_.begin(); }
  auto end() { return cells_.end(); }
  auto begin() const { return cells_.begin(); }
  auto end() const { return cells_.end(); }

 private:
  std::array<T, N> cells_{};
};

// Cells sized at run time: one per declarant of a computation.
template <typename T = Decimal>
class PersonCells {
 public:
  std::size_t size() const { return cells_.size(); }
  // Resizes and zeroes, as each computation does for its declarants.
  void reset(std::size_t n) { cells_.assign(n, T{}); }
  T& operator[](std::size_t i) {
    if (i < 1 || i > cells_.size()) cell_out_of_range(i, cells_.size());
    return cells_[i - 1];
  }
  const T& operator[](std::size_t i) const {
    if (i < 1 || i > cells_.size()) cell_out_of_range(i, cells_.size());
    return cells_[i - 1];
  }

 private:
  std::vector<T> cells_;
};

}  // namespace tv
