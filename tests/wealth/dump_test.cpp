#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calc-dump/dump.h"
#include "calc/calc.h"
#include "wealth_fixture.h"

namespace tv::test {
namespace {

using WealthDump = WealthData;

TEST_F(WealthDump, PrintsOneDeclarantsWealthComputation) {
  family({{"ELEDECLAR", txt("I")}});
  person(1, {{"PATGENER", Value::number(Decimal(20000))}, {"PATCUOTR", Value::number(Decimal(4000))}});
  item(1, "D ", "BANCO", "2700000.00");
  s().areas->close_all();
  const std::vector<std::string> args = {dir->path().string(), "12", "1", "--wealth"};
  std::ostringstream out, err;
  ASSERT_EQ(calc_dump(args, out, err), 0) << err.str();
  EXPECT_EQ(out.str(),
            "A_LIQUIPAT[6] 2700000.00\n"
            "A_CLAVE[6] 1.00\n"
            "A_PAGINAPA[1] 1.00\n"
            "A_PAGINAPA[4] 1.00\n"
            "A_PAGINAPA[9] 1.00\n"
            "A_PAGINAPA[10] 1.00\n"
            "MSUMVIVHAB 0.00\nMSUMVIVEXE 0.00\nMTOTBIE 2700000.00\nMBASIMP 2700000.00\nMDEDGEN 700000.00\n"
            "MBASLIQ 2000000.00\nMBIENEXTR 0.00\nMCUOINT 17142.37\nMPATGENER 20000.00\nMPATDIVIR 0.00\n"
            "MBASAHORRO 0.00\nMLIMIRP 12000.00\nMCUOIRP 4000.00\nMCUOAHORRO 0.00\nMPARINT 17142.37\n"
            "MSUMCUO 21142.37\nMDEDEXC 9142.37\nMDEDLIM 13713.90\nMDEDEFE 9142.37\nMCUOEFE 8000.00\n"
            "MTIPMED 0.86\nMCUOEXT 0.00\nMPOREXT 0.00\nMDEDEXT 0.00\nMBASCEU 0.00\nMPORCEU 0.00\nMDEDCEU 0.00\n"
            "MCUOMIN 8000.00\nMBIENCAT 0.00\nMBIENVAL 0.00\nMCUOBONIF 0.00\nMCUOING 8000.00\n"
            "MCATALAN 0\nMOBLDEC +\nMELEDECLAR I\n");
}

TEST_F(WealthDump, WantsOneDeclarant) {
  const std::vector<std::string> args = {dir->path().string(), "12", "12", "--wealth"};
  std::ostringstream out, err;
  EXPECT_EQ(calc_dump(args, out, err), 2);
  EXPECT_NE(err.str().find("--wealth"), std::string::npos);
}

}  // namespace
}  // namespace tv::test
