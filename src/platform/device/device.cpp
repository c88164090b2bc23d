#include "platform/device/device.h"

#include "platform/console/console.h"

namespace tv {

bool Device::write_at(int row, int col, std::string_view bytes) {
  if (target_ == Target::Printer) return printer_.write_at(row, col, bytes);
  screen_.write(row, col, bytes);
  return true;
}

int Device::row() const { return target_ == Target::Printer ? printer_.row() : screen_.row(); }

int Device::col() const { return target_ == Target::Printer ? printer_.col() : screen_.col(); }

}  // namespace tv
