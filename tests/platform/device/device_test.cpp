#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"
#include "platform/files/files.h"
#include "support/tempdir.h"

namespace tv {
namespace {

TEST(Device, WritesToTheScreenOrToThePrinterFile) {
  test::TempDir dir;
  console::HeadlessConsole screen;
  Device device(screen);
  EXPECT_EQ(device.target(), Device::Target::Screen);
  EXPECT_TRUE(device.write_at(3, 10, "A\xA4O"));
  EXPECT_EQ(screen.text(3, 10, 3), "A\xA4O");
  EXPECT_EQ(device.row(), 3);
  EXPECT_EQ(device.col(), 13);

  auto path = dir.path() / "COMPARA.TXT";
  ASSERT_TRUE(device.printer().redirect(path));
  device.set_target(Device::Target::Printer);
  EXPECT_TRUE(device.write_at(1, 2, "TOTAL"));
  EXPECT_EQ(device.row(), 1);
  EXPECT_EQ(device.col(), 7);
  EXPECT_TRUE(device.eject());
  EXPECT_TRUE(device.printer().close());
  device.set_target(Device::Target::Screen);
  EXPECT_TRUE(device.write_at(4, 0, "FIN"));

  std::string bytes;
  ASSERT_TRUE(files::read_all(path, bytes));
  EXPECT_EQ(bytes, "\r\n  TOTAL\f");
  EXPECT_EQ(screen.text(1, 0, 7), "       ");
  EXPECT_EQ(screen.text(4, 0, 3), "FIN");
}

}  // namespace
}  // namespace tv
