#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/device/device.h"
#include "platform/files/files.h"
#include "support/tempdir.h"

namespace tv {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = dir_.path() / "LPT1";
    ASSERT_TRUE(files::write_atomically(port_, ""));
    ::setenv("TALVEROS_PRINTER", port_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("TALVEROS_PRINTER"); }

  std::string contents(const std::filesystem::path& p) {
    std::string bytes;
    EXPECT_TRUE(files::read_all(p, bytes));
    return bytes;
  }

  // One page: a title and an amount on row 1, a mark at column 3 of the same
  // row (left of the head), a skipped block of rows 2-4, a line on row 5,
  // then row 2 again (above the head), and the eject at the end. "\xA4" is
  // the CP850 ñ, which must reach the paper unchanged.
  void print_page(Printer& p) {
    EXPECT_TRUE(p.write_at(1, 5, "TITULO"));
    EXPECT_TRUE(p.write_at(1, 20, "12,345.60"));
    EXPECT_TRUE(p.write_at(1, 3, "XX"));
    EXPECT_TRUE(p.move_to(5, 1));
    EXPECT_TRUE(p.write_at(5, 1, "A\xA4O"));
    EXPECT_EQ(p.row(), 5);
    EXPECT_EQ(p.col(), 4);
    EXPECT_TRUE(p.write_at(2, 0, "OTRA"));
    EXPECT_EQ(p.row(), 2);
    EXPECT_EQ(p.col(), 4);
    EXPECT_TRUE(p.eject());
    EXPECT_EQ(p.row(), 0);
    EXPECT_EQ(p.col(), 0);
  }

  test::TempDir dir_;
  std::filesystem::path port_;
};

TEST_F(PrinterTest, PortOverprintsAndEjectsForARowAbove) {
  Printer p;
  ASSERT_TRUE(p.open_port()) << p.error();
  print_page(p);
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(port_),
            "\r\n"                        // row 1
            "     TITULO"                 // columns 5-10
            "         12,345.60"          // blanks from 11, the amount at 20
            "\r   XX"                     // back to column 0, XX over columns 3-4
            "\r\n\r\n\r\n\r\n"            // rows 2 to 5
            " A\xA4O"                     // column 1
            "\f"                          // row 2 is above row 5
            "\r\n\r\nOTRA"                // rows 1 and 2, column 0
            "\f");
}

TEST_F(PrinterTest, FileNeverReturnsTheCarriage) {
  auto path = dir_.path() / "VISRENTA.TXT";
  ASSERT_TRUE(files::write_atomically(path, "LO QUE HABIA ANTES"));
  Printer p;
  ASSERT_TRUE(p.redirect(path)) << p.error();
  EXPECT_EQ(p.kind(), Printer::Kind::File);
  print_page(p);
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(path),
            "\r\n"
            "     TITULO"
            "         12,345.60"
            "XX"                          // column 3 is behind the head: at 29
            "\r\n\r\n\r\n\r\n"
            " A\xA4O"
            "\f"
            "\r\n\r\nOTRA"
            "\f");
  EXPECT_EQ(contents(port_), "");
}

TEST_F(PrinterTest, ClosingAFileAddsNothing) {
  auto path = dir_.path() / "LISTADO.TXT";
  Printer p;
  ASSERT_TRUE(p.redirect(path));
  EXPECT_TRUE(p.write_at(0, 2, "AB"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(path), "  AB");
  EXPECT_FALSE(p.is_open());
}

// The viewer may still show the pages of the run before while the next run
// writes its file: the name gets the new pages and the old file stays whole
// for whoever has it open.
TEST_F(PrinterTest, ARedirectMakesTheFileAnewAndLeavesTheOldOneWholeToItsReader) {
  auto path = dir_.path() / "VISRENTA.TXT";
  Printer p;
  ASSERT_TRUE(p.redirect(path));
  EXPECT_TRUE(p.write_at(0, 0, "PAGINA UNO"));
  EXPECT_TRUE(p.close());
  const int reader = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(p.redirect(path));
  EXPECT_TRUE(p.write_at(1, 1, "DOS"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(path), "\r\n DOS");
  char old[32] = {};
  EXPECT_EQ(::pread(reader, old, sizeof old, 0), 10);
  EXPECT_EQ(std::string(old), "PAGINA UNO");
  ::close(reader);
}

TEST_F(PrinterTest, ControlBytesCountAsColumnsAndSetPositionWritesNothing) {
  Printer p;
  ASSERT_TRUE(p.open_port());
  // A line of dashes ended by LF CR, as the invoice list writes it: the head
  // stays on row 0, so the next row gets a blank line above it.
  EXPECT_TRUE(p.write_at(0, 0, "---\n\r"));
  EXPECT_EQ(p.col(), 5);
  EXPECT_TRUE(p.write_at(1, 0, "A"));
  // The caller resets the head after its own ESC codes; no bytes for that.
  EXPECT_TRUE(p.write_at(1, 1, "\x1B" "C\x48"));
  p.set_position(0, 0);
  EXPECT_TRUE(p.write_at(1, 2, "B"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(port_), "---\n\r\r\nA\x1B" "C\x48\r\n  B");
}

TEST_F(PrinterTest, ReadyOnlyWhenThePortOpensAtOnce) {
  EXPECT_TRUE(printer_ready());
  // Neither a file in a folder that is not there nor a missing device node
  // can take a job, and asking makes nothing.
  for (const std::string& port : {(dir_.path() / "NOHAY" / "LPT1").string(), std::string("/dev/talveros-nohay")}) {
    ::setenv("TALVEROS_PRINTER", port.c_str(), 1);
    EXPECT_FALSE(printer_ready()) << port;
    EXPECT_FALSE(std::filesystem::exists(port)) << port;
  }
  Printer p;
  EXPECT_FALSE(p.open_port());
  EXPECT_NE(p.error().find("talveros-nohay"), std::string::npos);
  EXPECT_FALSE(p.write_at(0, 0, "X"));
  // A port nobody reads (a FIFO without a reader) must answer, not hang:
  // the alarm ends the test program if it does.
  auto fifo = dir_.path() / "FIFO";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::setenv("TALVEROS_PRINTER", fifo.c_str(), 1);
  ::alarm(10);
  EXPECT_FALSE(printer_ready());
  EXPECT_FALSE(p.open_port());
  ::alarm(0);
}

TEST_F(PrinterTest, AMissingPrinterFileIsReadyAndMadeWhenOpened) {
  const auto port = dir_.path() / "IMPRESORA.PRN";
  ::setenv("TALVEROS_PRINTER", port.c_str(), 1);
  EXPECT_TRUE(printer_ready());
  EXPECT_FALSE(std::filesystem::exists(port));
  Printer p;
  ASSERT_TRUE(p.open_port()) << p.error();
  EXPECT_TRUE(p.write_at(0, 2, "A"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(port), "  A");
  // A second job follows the first: the port file is never emptied.
  ASSERT_TRUE(p.open_port());
  EXPECT_TRUE(p.write_at(1, 0, "B"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(contents(port), "  A\r\nB");
}

// On a file server's share every write is a round trip: a redirected file,
// however long and however many pages it ejects, is written once, at its
// close, and nothing of it is on the disk before.
TEST_F(PrinterTest, ARedirectedFileIsWrittenWholeInOneWrite) {
  const auto file = dir_.path() / "100001_0.REN";
  int writes = 0;
  files::set_change_hook([&](const std::filesystem::path& what, files::Change change) {
    if (what == file && change == files::Change::Write) ++writes;
    return true;
  });
  Printer p;
  ASSERT_TRUE(p.redirect(file)) << p.error();
  const std::string line(500, 'X');
  std::string expected;
  for (int row = 0; row < 100; ++row) {
    ASSERT_TRUE(p.write_at(row, 0, line));
    expected += (row == 0 ? "" : "\r\n") + line;
  }
  ASSERT_TRUE(p.eject());
  expected += '\f';
  ASSERT_TRUE(p.write_at(0, 0, "FIN"));
  expected += "FIN";
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  EXPECT_TRUE(p.close());
  files::set_change_hook(nullptr);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(contents(file), expected);
}

TEST_F(PrinterTest, AFailedWriteIsReportedUntilClose) {
  ::setenv("TALVEROS_PRINTER", "/dev/full", 1);
  Printer p;
  ASSERT_TRUE(p.open_port());
  p.write_at(0, 0, "TOTAL");  // gathered; the full device answers at the eject
  EXPECT_FALSE(p.eject());
  EXPECT_FALSE(p.error().empty());
  EXPECT_FALSE(p.write_at(1, 0, "MAS"));
  EXPECT_FALSE(p.close());
  EXPECT_FALSE(p.redirect(dir_.path() / "NOHAY" / "F.TXT"));
  EXPECT_FALSE(p.error().empty());
}

}  // namespace
}  // namespace tv
