// layers-check ROOT: the build's step that stops on an include running
// against the layers, naming each one.
#include <iostream>

#include "layers/layers.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: layers-check CHECKOUT\n";
    return 2;
  }
  const std::string faults = tv::layers::check(argv[1]);
  if (faults.empty()) return 0;
  std::cerr << faults << "The layers are described in src/README.md.\n";
  return 1;
}
