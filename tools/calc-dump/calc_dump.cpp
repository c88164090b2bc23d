// Prints the computation of one declaration of a data directory, one
// "NAME VALUE" line per value (see calc/calc.h):
//   calc-dump DIR FAMILY CODES [--joint | --wealth]
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "calc-dump/dump.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return tv::calc_dump(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "calc-dump: " << e.what() << "\n";
    return 1;
  }
}
