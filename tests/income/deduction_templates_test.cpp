// The shipped templates of the reduction, family, balance, housing,
// complementary and regional screens: each block drawn by F_PANTA with its
// title, and no label under a place where its screen puts a field or a
// total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "income_fixture.h"

namespace tv::test {
namespace {

class DeductionTemplates : public IncomeFamily {};

struct Place {
  int row, col, width;
};

struct Block {
  const char* key;
  const char* title;
  std::vector<Place> places;
};

// Amounts at `col` of rows first..last.
std::vector<Place> amounts(int col, int first, int last) {
  std::vector<Place> out;
  for (int r = first; r <= last; ++r) out.push_back({r, col, 11});
  return out;
}

std::vector<Place> join(std::vector<Place> a, const std::vector<Place>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Block> kBlocks = {
    {"J1", "REDUCCIONES: APORTACIONES A SISTEMAS DE PREVISIÓN SOCIAL",
     join({{5, 11, 16}, {5, 15, 45}, {5, 61, 10}}, amounts(67, 9, 17))},
    {"J2", "REDUCCIONES: PENSIONES COMPENSATORIAS", {{5, 11, 16}, {5, 15, 45}, {5, 61, 10}, {9, 67, 11}, {11, 67, 11}}},
    {"J3", "REDUCCIONES: ANUALIDADES POR ALIMENTOS A LOS HIJOS",
     {{5, 11, 16}, {5, 15, 45}, {5, 61, 10}, {10, 67, 11}}},
    {"J4", "DEDUCCIONES FAMILIARES",
     join({{5, 11, 16}, {5, 16, 30}, {5, 55, 1}, {5, 58, 19}, {6, 48, 31}, {13, 36, 8}, {13, 54, 8}, {14, 60, 2},
           {15, 60, 2}, {16, 53, 9}, {17, 53, 9}, {18, 53, 9}},
          amounts(67, 8, 11))},
    {"M1", "SALDOS DE DEDUCCIONES: REINVERSIÓN Y SALDOS 1",
     join({{5, 11, 16}, {5, 16, 12}, {6, 45, 1}, {7, 24, 11}, {7, 51, 11}, {8, 24, 11}, {8, 51, 11}, {10, 51, 11}},
          join(amounts(67, 7, 8), amounts(67, 12, 20)))},
    {"M2", "SALDOS DE DEDUCCIONES: SALDOS 2",
     join({{5, 11, 3}, {5, 18, 12}}, join(amounts(14, 7, 19), join(amounts(40, 7, 19), amounts(67, 7, 21))))},
    {"M4", "SALDOS DE DEDUCCIONES DE EJERCICIOS ANTERIORES", join({{5, 11, 16}}, amounts(67, 7, 11))},
    {"M6", "OTROS SALDOS DE DEDUCCIONES: PÁGINA 1",
     join({{5, 11, 3}, {5, 18, 54}}, join(amounts(67, 8, 10), amounts(67, 12, 18)))},
    {"M9", "OTROS SALDOS DE DEDUCCIONES: PÁGINA 2",
     join({{5, 11, 3}, {5, 18, 54}, {8, 63, 1}, {12, 49, 11}},
          join(amounts(37, 8, 11), join(amounts(49, 8, 11), amounts(67, 9, 11))))},
    {"M5", "OTROS SALDOS DE DEDUCCIONES", join({{5, 11, 16}}, amounts(67, 7, 9))},
    {"OD", "VIVIENDA HABITUAL, DONATIVOS Y OTRAS DEDUCCIONES",
     join({{5, 11, 16}, {5, 16, 12}, {5, 50, 1}, {5, 58, 20}, {6, 16, 8}, {6, 30, 10}, {6, 49, 11}, {6, 68, 6},
           {20, 41, 4}, {21, 41, 4}},
          join(join(amounts(51, 8, 14), amounts(51, 17, 21)), join(amounts(67, 8, 14), amounts(67, 17, 21))))},
    {"DC", "DATOS COMPLEMENTARIOS DE LA DECLARACIÓN",
     join({{5, 11, 16}, {5, 18, 30}, {5, 76, 1}, {6, 36, 1}, {20, 34, 1}, {20, 67, 11}, {21, 55, 13}},
          join(amounts(36, 7, 10), join(amounts(36, 12, 14), amounts(67, 7, 18))))},
    {"DA", "DEDUCCIONES AUTONÓMICAS", join({{5, 11, 16}, {5, 18, 61}}, join(amounts(36, 6, 21), amounts(67, 6, 21)))},
};

TEST_F(DeductionTemplates, LabelsStandClearOfTheFields) {
  Session& s = open();
  for (const Block& b : kBlocks) {
    s.con.clear();
    ASSERT_TRUE(F_PANTA(s, b.key));
    const std::string title = " " + std::string(b.title) + " ";
    const int width = static_cast<int>(utf8_to_cp850(title).size());
    EXPECT_TRUE(text_at(con(), 3, (1 + 78 - width) / 2, title)) << b.key;
    for (const Place& p : b.places)
      EXPECT_TRUE(text_at(con(), p.row, p.col, std::string(p.width, ' ')))
          << b.key << " field at " << p.row << "," << p.col;
  }
}

// Every block is a title and 17 rows, so that drawing one never shows the
// rows of the next.
TEST_F(DeductionTemplates, EveryBlockHasEighteenRows) {
  table::WorkAreas other(dir.path(), kToday);
  table::Area& a = other.area(1);
  ASSERT_OK(a.use_shared("RENTEXTO"));
  for (const Block& b : kBlocks) {
    int rows = 0;
    for (a.go_top(); !a.eof(); a.skip()) rows += a.text("CLAVE") == b.key;
    EXPECT_EQ(rows, 18) << b.key;
  }
}

}  // namespace
}  // namespace tv::test
