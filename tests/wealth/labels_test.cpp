// Every label of the wealth templates names what the code writes beside it:
// the wealth menu by the class each letter stands for, the declaration data
// by the LISTA16 figure of each field, the class screens by the sub-field
// under each heading, and the result pages by the class total, base or
// liquidation figure on each line. The rows come from the class table, the
// field positions of the screens and the lines each page writes, and the
// words from the names the wealth-tax law (Ley 19/1991) gives those figures.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/template_labels.h"
#include "wealth/classes.h"

namespace tv::test {
namespace {

using labels::Blocks;
using labels::Label;

const Blocks& blocks() {
  static const Blocks shipped = labels::shipped_blocks();
  return shipped;
}

template <typename Rows>
void expect_names(const Rows& rows) {
  labels::expect_names(blocks(), rows);
}

// A value of "99,999,999.99".
constexpr int kAmount = 13;

// Screens drawn by F_PANTA: line n of the block stands on row n + 3.
constexpr int row(int r) { return r - 3; }

// The wealth menu ("p0"): the classes at column 3 of rows 8 to 19 and at
// column 40 of rows 8 to 20, each "->" mark at column 1 or 38 left blank.
// A letter and the class it stands for in the class table.
struct Option {
  int screen_row;
  std::string_view letter, word, what;
};
constexpr Option kLeftOptions[] = {
    {8, "[A ]", "inmuebles urbanos", "A.- bienes inmuebles de naturaleza urbana"},
    {9, "[B ]", "inmuebles rústicos", "B.- bienes inmuebles de naturaleza rústica"},
    {10, "[C1]", "bienes afectos no exentos", "C1.- bienes afectos no exentos"},
    {11, "[C2]", "inmuebles afectos no exentos", "C2.- inmuebles afectos no exentos"},
    {12, "[D ]", "bienes afectos exentos", "D.- bienes afectos exentos"},
    {13, "[E ]", "cuentas", "E.- cuentas corrientes, de ahorro"},
    {13, "[E ]", "plazo", "E.- and at term"},
    {14, "[F1]", "deuda pública", "F1.- public debt and bonds"},
    {15, "[F2]", "certif", "F2.- certificates of deposit, not a deposit in an account"},
    {15, "[F2]", "pagarés", "F2.- promissory notes"},
    {16, "[G1]", "inversión colectiva negoc", "G1.- investment companies and funds, negotiable"},
    {17, "[G2]", "otras entidades negoc", "G2.- other entities, negotiable"},
    {18, "[G3]", "inversión colectiva no negoc", "G3.- investment companies and funds, not negotiable"},
    {19, "[G4]", "otras entidades no negoc", "G4.- other entities, not negotiable"},
};
constexpr Option kRightOptions[] = {
    {8, "[H1]", "participaciones negoc", "H1.- other entities, negotiable, exempt"},
    {8, "[H1]", "exentas", "H1.- exempt"},
    {9, "[H2]", "no negoc", "H2.- other entities, not negotiable, exempt"},
    {9, "[H2]", "exentas", "H2.- exempt"},
    {10, "[I ]", "seguros de vida", "I.- life insurance"},
    {11, "[J ]", "rentas temporales o vitalicias", "J.- annuities"},
    {12, "[K ]", "joyas", "K.- jewels, furs, vehicles, boats and aircraft"},
    {13, "[L ]", "arte", "L.- works of art and antiques"},
    {14, "[M ]", "derechos reales", "M.- real rights of use and enjoyment"},
    {15, "[N ]", "concesiones", "N.- administrative concessions"},
    {16, "[O ]", "propiedad intelectual", "O.- intellectual and industrial property"},
    {17, "[P ]", "opciones", "P.- contractual options"},
    {18, "[Q ]", "demás bienes", "Q.- other assets and rights"},
    {19, "[DE]", "deudas", "DE.- debts"},
    {20, "[DC]", "datos de la declaraci", "the declaration data"},
};

std::vector<Label> menu_rows() {
  std::vector<Label> rows;
  for (const Option& o : kLeftOptions) {
    rows.push_back({"p0", row(o.screen_row), 3, 36, o.letter, o.what, 1, 1});
    rows.push_back({"p0", row(o.screen_row), 8, 36, o.word, o.what});
  }
  for (const Option& o : kRightOptions) {
    rows.push_back({"p0", row(o.screen_row), 40, 78, o.letter, o.what, 38, 1});
    rows.push_back({"p0", row(o.screen_row), 45, 78, o.word, o.what});
  }
  return rows;
}

// The declaration data ("dc"): the fields at column 65, and the savings
// base at column 44 of row 11.
const Label kDeclarationData[] = {
    {"dc", row(5), 1, 64, "declaración de la renta", "ELEDECLAR, the income return's state", 65, 10},
    {"dc", row(7), 1, 78, "límite conjunto", "the heading of the joint limit"},
    {"dc", row(8), 1, 64, "bases imponibles", "PATGENER, the income bases", 65, kAmount},
    {"dc", row(8), 1, 64, "ahorro", "PATGENER holds the savings base too", 65, kAmount},
    {"dc", row(9), 1, 64, "cuota íntegra de la renta", "PATCUOTR, the income quota", 65, kAmount},
    {"dc", row(10), 1, 64, "dividendos", "PATDIVIR, added to the bases of the limit", 65, kAmount},
    // The part of the savings base that the limit leaves out: the gains on
    // assets held for more than a year, not the whole savings base.
    {"dc", row(11), 1, 43, "ganancias", "BASAHORRO, gains on assets held over a year", 44, kAmount},
    {"dc", row(11), 1, 43, "más de un año", "BASAHORRO, gains on assets held over a year", 44, kAmount},
    {"dc", row(11), 1, 43, "base", "BASAHORRO, gains on assets held over a year", 44, kAmount},
    {"dc", row(11), 57, 64, "cuota", "CUOAHORRO, the income quota of those gains", 65, kAmount},
    {"dc", row(13), 1, 64, "impuesto satisfecho en el extranjero", "CUOTAEXT", 65, kAmount},
    {"dc", row(14), 1, 64, "base", "BASEEXT, the base of the assets abroad", 65, kAmount},
    {"dc", row(14), 1, 64, "extranjero", "BASEEXT, the base of the assets abroad", 65, kAmount},
    {"dc", row(15), 1, 64, "no producen rendimientos", "BASENO, assets that yield no income", 65, kAmount},
    {"dc", row(16), 1, 64, "ceuta y melilla", "BASECEU", 65, kAmount},
    {"dc", row(17), 1, 64, "tipo medio", "BIENEXTR, assets for the rate only", 65, kAmount},
    {"dc", row(18), 1, 64, "declaración anterior", "CUOTAEFE, paid by an earlier return", 65, kAmount},
    {"dc", row(19), 1, 78, "bonificaciones", "the heading of the regional bonuses"},
    {"dc", row(20), 1, 64, "del 99 %", "BIENCAT, assets with the 99 % bonus", 65, kAmount},
    {"dc", row(21), 1, 64, "del 99,99 %", "BIENVAL, assets with the 99.99 % bonus", 65, kAmount},
};

// The class screens: line n of a block stands on row n + 2 of the item
// editor (from its third line on) and on row n + 5 of the income link
// window, so line 4 holds the headings, line 6 the first item row and line
// 17 the footer with the box code at 62 and the total at 65.
constexpr int kHeadings = 4, kFirstItem = 6, kFooter = 17;

struct Heading {
  std::string_view key;
  int from, to;
  std::string_view word, what;
};
constexpr Heading kHeadingsOfTheClasses[] = {
    {"a ", 2, 2, "c", "ownership: full, bare or multi-ownership"},
    {"a ", 4, 4, "u", "use: habitual home, dwelling, premises, other"},
    {"a ", 6, 25, "catastral", "the cadastral reference"},
    {"a ", 27, 63, "situaci", "the situation of the property"},
    {"a ", 65, 77, "valor", "VALOR"},
    {"b ", 2, 2, "c", "ownership"},
    {"b ", 4, 23, "catastral", "the cadastral reference"},
    {"b ", 25, 35, "municipio", "the municipality"},
    {"b ", 37, 47, "provincia", "the province"},
    {"b ", 49, 55, "reg", "hectares of irrigated land"},
    {"b ", 57, 63, "sec", "hectares of dry land"},
    {"b ", 65, 77, "valor", "VALOR"},
    {"c1", 2, 8, "i.a.e", "the activity heading"},
    {"c1", 10, 35, "domicilio", "the address of the activity"},
    {"c1", 37, 63, "descripci", "the description"},
    {"c1", 65, 77, "valor", "VALOR"},
    {"c ", 2, 8, "i.a.e", "the activity heading"},
    {"c ", 10, 10, "c", "urban or rustic"},
    {"c ", 12, 35, "catastral", "the cadastral reference"},
    {"c ", 37, 63, "situaci", "the situation or description"},
    {"c ", 65, 77, "valor", "VALOR"},
    {"d ", 2, 41, "entidad", "the deposit entity"},
    {"d ", 43, 63, "cuenta", "the account number"},
    {"d ", 65, 77, "valor", "VALOR"},
    {"e ", 65, 77, "valor", "VALOR"},
    {"h ", 49, 49, "c", "temporary or for life"},
    {"h ", 51, 63, "anualidad", "the annuity"},
    {"h ", 65, 77, "valor", "VALOR"},
    {"k ", 2, 2, "c", "the kind of right"},
    {"k ", 4, 23, "catastral", "the cadastral reference"},
    {"k ", 25, 49, "descripci", "the description or situation"},
    {"k ", 51, 63, "valor bien", "the value of the asset"},
    {"k ", 65, 77, "valor derecho", "VALOR, the value of the right"},
};

constexpr std::string_view kClassBlocks[] = {"a ", "b ", "c1", "c ", "d ", "e ", "h ", "k "};

std::vector<Label> class_screen_rows() {
  std::vector<Label> rows;
  for (const Heading& h : kHeadingsOfTheClasses) rows.push_back({h.key, kHeadings, h.from, h.to, h.word, h.what});
  for (std::string_view key : kClassBlocks) {
    rows.push_back({key, kFooter, 44, 61, "total", "the box code between the brackets", 62, 2, false, 0});
    rows.push_back({key, kFooter, 44, 61, "total", "the class total", 65, kAmount, false, 0});
    rows.push_back({key, kFooter, 44, 61, "total", "the editor's income element or \"Sin Renta Asignada\"", 4, 31,
                    false, 0});
  }
  return rows;
}

// The item fields of a class's rows, at the columns of the item editor and
// of the result view's class screen: blank on every item row.
struct Field {
  std::string_view key;
  int col, width;
  std::string_view what;
};
constexpr Field kItemFields[] = {
    {"a ", 2, 1, "ownership"},      {"a ", 4, 1, "use"},          {"a ", 6, 20, "cadastral reference"},
    {"a ", 27, 37, "situation"},    {"b ", 2, 1, "ownership"},    {"b ", 4, 20, "cadastral reference"},
    {"b ", 25, 11, "municipality"}, {"b ", 37, 11, "province"},   {"b ", 49, 6, "irrigated hectares"},
    {"b ", 57, 6, "dry hectares"},  {"c1", 2, 6, "heading"},      {"c1", 10, 20, "address"},
    {"c1", 37, 27, "description"},  {"c ", 2, 6, "heading"},      {"c ", 10, 1, "urban or rustic"},
    {"c ", 12, 20, "cadastral"},    {"c ", 37, 27, "situation"},  {"d ", 2, 38, "entity"},
    {"d ", 44, 20, "account"},      {"e ", 2, 60, "description"}, {"h ", 2, 40, "entity"},
    {"h ", 49, 1, "kind"},          {"h ", 51, 13, "annuity"},    {"k ", 2, 1, "kind"},
    {"k ", 4, 20, "cadastral"},     {"k ", 25, 25, "description"}, {"k ", 51, 13, "asset value"},
};

// The result view's page list ("ro", rows 8 to 17): each page named by the
// classes or figures it shows, its "->" mark at column 1 or 38 left blank.
const Label kPageList[] = {
    {"ro", 6, 3, 36, "[1 ]", "page 1", 1, 1},
    {"ro", 6, 8, 36, "personales", "page 1: the personal data"},
    {"ro", 7, 3, 36, "[2 ]", "page 2", 1, 1},
    {"ro", 7, 8, 36, "inmuebles", "page 2: classes A and B"},
    {"ro", 8, 3, 36, "[3 ]", "page 3", 1, 1},
    {"ro", 8, 8, 36, "afectos", "page 3: classes C1, C2 and D"},
    {"ro", 9, 3, 36, "[4 ]", "page 4", 1, 1},
    {"ro", 9, 8, 36, "cuentas", "page 4: classes E, F1 and F2"},
    {"ro", 9, 8, 36, "deuda", "page 4: class F1"},
    {"ro", 10, 3, 36, "[5 ]", "page 5", 1, 1},
    {"ro", 10, 8, 36, "fondos", "page 5: classes G1 and G3, investment companies and funds"},
    {"ro", 10, 8, 36, "participaciones", "page 5: class G2, other entities"},
    {"ro", 6, 40, 78, "[6 ]", "page 6", 38, 1},
    {"ro", 6, 45, 78, "participaciones", "page 6: classes G4, H1 and H2"},
    {"ro", 6, 45, 78, "seguros", "page 6: class I"},
    {"ro", 6, 45, 78, "rentas", "page 6: class J"},
    {"ro", 7, 40, 78, "[7 ]", "page 7", 38, 1},
    {"ro", 7, 45, 78, "joyas", "page 7: class K"},
    {"ro", 7, 45, 78, "arte", "page 7: class L"},
    {"ro", 7, 45, 78, "derechos", "page 7: class M"},
    {"ro", 7, 45, 78, "concesiones", "page 7: class N"},
    {"ro", 8, 40, 78, "[8 ]", "page 8", 38, 1},
    {"ro", 8, 45, 78, "deudas", "page 8: classes O, P, Q and DE"},
    {"ro", 9, 40, 78, "[9 ]", "page 9", 38, 1},
    {"ro", 9, 45, 78, "resumen", "page 9: the summary of classes and the base"},
    {"ro", 10, 40, 78, "[10]", "page 10", 38, 1},
    {"ro", 10, 45, 78, "liquidaci", "page 10: the liquidation"},
};

// Page 9 ("l "): the address and representative at 13, the class totals
// of A_LIQUIPAT at 65 and the debts, allowance and additional figures at
// 46, each with the class letter of form 714.
struct SummaryLine {
  int line;
  std::string_view letter, word, what;
  int col;
};
constexpr SummaryLine kSummary[] = {
    {12, "a.-", "urbana", "A_LIQUIPAT[1], class A less the dwelling's exemption", 65},
    {12, "a.-", "no exentos", "A_LIQUIPAT[1], class A less the dwelling's exemption", 65},
    {13, "b.-", "rústica", "A_LIQUIPAT[2], class B", 65},
    {14, "c.-", "afectos", "A_LIQUIPAT[3] + [4], classes C1 and C2", 65},
    {14, "c.-", "no exentos", "A_LIQUIPAT[3] + [4], the affected assets not exempt", 65},
    {15, "e.-", "cuentas", "A_LIQUIPAT[6], class E (stored D)", 65},
    {16, "f1.-", "deuda pública", "A_LIQUIPAT[7], class F1 (stored E1)", 65},
    {17, "f2.-", "certificados de depósito", "A_LIQUIPAT[8], class F2 (stored E2)", 65},
    {18, "g1.-", "fondos de inversión negociables", "A_LIQUIPAT[9], class G1 (stored F1)", 65},
    {19, "g2.-", "negociables en otras entidades", "A_LIQUIPAT[10], class G2 (stored F2)", 65},
    {20, "g3.-", "fondos de inversión no negociables", "A_LIQUIPAT[11], class G3 (stored F3)", 65},
    {21, "g4.-", "no negociables en otras entidades", "A_LIQUIPAT[12], class G4 (stored F4)", 65},
    {22, "i.-", "seguros de vida", "A_LIQUIPAT[14], class I (stored G)", 65},
    {23, "j.-", "rentas temporales o vitalicias", "A_LIQUIPAT[15], class J (stored H)", 65},
    {24, "k.-", "joyas", "A_LIQUIPAT[16], class K (stored I)", 65},
    {25, "l.-", "arte", "A_LIQUIPAT[17], class L (stored J)", 65},
    {26, "m.-", "derechos reales", "A_LIQUIPAT[18], class M (stored K)", 65},
    {27, "n.-", "concesiones", "A_LIQUIPAT[19], class N (stored L)", 65},
    {28, "o.-", "propiedad intelectual", "A_LIQUIPAT[20], class O (stored M)", 65},
    {29, "p.-", "opciones", "A_LIQUIPAT[21], class P (stored N)", 65},
    {30, "q.-", "demás bienes", "A_LIQUIPAT[22], class Q (stored O)", 65},
    {32, "de.-", "deudas", "A_LIQUIPAT[23], the debts", 46},
    {39, "d.-", "afectos exentos", "A_LIQUIPAT[5], class D (stored C3), exempt", 46},
    {40, "h1.-", "participaciones negociables exentas", "A_LIQUIPAT[24], class H1 (stored F6)", 46},
    {41, "h2.-", "no negoc. exentas", "A_LIQUIPAT[13], class H2 (stored F5)", 46},
};

std::vector<Label> summary_rows() {
  std::vector<Label> rows = {
      {"l ", 5, 1, 12, "domicilio", "the family's address", 13, 50},
      {"l ", 8, 1, 12, "represent", "REPRESDNI and REPRESNOM", 13, 50},
      {"l ", 11, 1, 78, "resumen", "the heading of the class totals"},
      {"l ", 31, 1, 64, "total bienes y derechos", "MTOTBIE", 65, kAmount},
      {"l ", 33, 1, 64, "base imponible", "MBASIMP, assets less debts", 65, kAmount},
      {"l ", 34, 1, 45, "mínimo exento", "MDEDGEN, the allowance", 46, kAmount},
      {"l ", 35, 1, 64, "base liquidable", "MBASLIQ", 65, kAmount},
      {"l ", 37, 1, 45, "valor de la vivienda habitual", "MSUMVIVHAB", 46, kAmount},
      {"l ", 38, 1, 45, "exención de la vivienda habitual", "MSUMVIVEXE, at most 300,000.00", 46, kAmount},
      {"l ", 42, 1, 64, "tipo medio", "MBIENEXTR, assets for the rate only", 65, kAmount},
  };
  for (const SummaryLine& l : kSummary) {
    rows.push_back({"l ", l.line, 1, static_cast<int>(l.letter.size()), l.letter, l.what, l.col, kAmount});
    rows.push_back({"l ", l.line, 1, l.col - 1, l.word, l.what, l.col, kAmount});
  }
  return rows;
}

// Page 10 ("l0"): the taxable base and the scale at 13, 27 and 32, the
// quotas at 65 and the limit, abroad and Ceuta figures at 48.
const Label kLiquidation[] = {
    {"l0", 1, 1, 12, "base liq", "MBASLIQ", 13, kAmount},
    {"l0", 2, 1, 12, "solo tipo", "MBIENEXTR, assets for the rate only", 13, kAmount},
    {"l0", 3, 1, 12, "base tipo", "MBASLIQ + MBIENEXTR, the base of the scale", 13, kAmount},
    {"l0", 4, 1, 12, "hasta", "the bracket's lower bound", 13, kAmount},
    {"l0", 4, 1, 12, "hasta", "the quota at the bound", 32, kAmount},
    {"l0", 5, 1, 12, "resto", "the base above the bound", 13, kAmount},
    {"l0", 5, 1, 12, "resto", "the rate on it", 27, 4},
    {"l0", 5, 1, 12, "resto", "the quota on it", 32, kAmount},
    {"l0", 6, 1, 64, "cuota integra", "MCUOINT, the full quota", 65, kAmount},
    {"l0", 7, 1, 78, "limite conjunto", "the heading of the joint limit"},
    {"l0", 8, 1, 47, "bases imponibles de la renta", "MPATGENER", 48, kAmount},
    {"l0", 9, 1, 47, "dividendos", "MPATDIVIR", 48, kAmount},
    {"l0", 10, 1, 47, "ganancias", "MBASAHORRO, the gains held over a year, left out", 48, kAmount},
    {"l0", 10, 1, 47, "un año", "MBASAHORRO, the gains held over a year, left out", 48, kAmount},
    {"l0", 11, 1, 47, "60 %", "MLIMIRP, 60 % of the bases", 48, kAmount},
    {"l0", 12, 1, 47, "cuota íntegra de la renta", "MCUOIRP", 48, kAmount},
    {"l0", 13, 1, 47, "cuota", "MCUOAHORRO, the income quota of those gains", 48, kAmount},
    {"l0", 13, 1, 47, "ganancias", "MCUOAHORRO, the income quota of those gains", 48, kAmount},
    {"l0", 14, 1, 47, "parte de la cuota", "MPARINT, the share of the wealth quota in the limit", 48, kAmount},
    {"l0", 15, 1, 47, "suma", "MSUMCUO", 48, kAmount},
    {"l0", 16, 1, 47, "exceso", "MDEDEXC, the excess over the limit", 48, kAmount},
    {"l0", 17, 1, 47, "80 %", "MDEDLIM, 80 % of the wealth quota", 48, kAmount},
    {"l0", 18, 1, 64, "tras el l", "MCUOEFE, the quota after the limit", 65, kAmount},
    {"l0", 19, 1, 78, "extranjero", "the heading of the tax paid abroad"},
    {"l0", 20, 1, 42, "tipo medio", "MTIPMED, the average rate in percent", 43, 5},
    {"l0", 21, 1, 47, "satisfecho en el extranjero", "MCUOEXT", 48, kAmount},
    {"l0", 22, 1, 47, "cuota", "MPOREXT, the assets abroad at the average rate: a quota", 48, kAmount},
    {"l0", 22, 1, 47, "tipo medio", "MPOREXT, the assets abroad at the average rate", 48, kAmount},
    {"l0", 23, 1, 64, "doble imposici", "MDEDEXT, the deduction for the tax paid abroad", 65, kAmount},
    {"l0", 24, 1, 78, "ceuta y melilla", "the heading of Ceuta and Melilla"},
    {"l0", 25, 1, 47, "ceuta y melilla", "MBASCEU", 48, kAmount},
    {"l0", 26, 1, 47, "parte de la cuota", "MPORCEU, its share of the quota", 48, kAmount},
    {"l0", 27, 1, 64, "75 %", "MDEDCEU, the 75 % bonus", 65, kAmount},
    {"l0", 28, 1, 64, "resultante", "MCUOMIN, the quota before the regional bonus", 65, kAmount},
    {"l0", 29, 1, 78, "auton", "the heading of the regional bonus"},
    {"l0", 30, 1, 64, "bonificaci", "MCUOBONIF", 65, kAmount},
    {"l0", 31, 1, 64, "a ingresar", "MCUOING, the quota to pay", 65, kAmount},
    {"l0", 32, 1, 47, "declaración anterior", "CUOTAEFE, paid by an earlier return", 48, kAmount},
    {"l0", 33, 1, 64, "queda por ingresar", "MCUOING - CUOTAEFE", 65, kAmount},
};

// The wealth lines of the year-on-year statistics ("ES"): block row r (from
// 0) holds label row r, so line r + 1; rows 24 to 45 carry A_LIQUIPAT cells
// 1 to 22 at column 39, then the total of assets, the debts and the net
// wealth. Cell 24 (H1) is not among them.
constexpr int es(int r) { return r + 1; }
constexpr int kStatisticsAmount = 11;
struct StatisticsLine {
  int label_row;
  std::string_view word, what;
};
constexpr StatisticsLine kStatistics[] = {
    {23, "patrimonio", "the wealth title"},
    {24, "inmuebles urbanos", "cell 1, class A"},
    {25, "inmuebles rústicos", "cell 2, class B"},
    {26, "bienes afectos no exentos", "cell 3, class C1"},
    {27, "inmuebles afectos no exentos", "cell 4, class C2"},
    {28, "bienes afectos exentos", "cell 5, class D (stored C3)"},
    {29, "cuentas", "cell 6, class E (stored D)"},
    {30, "deuda pública", "cell 7, class F1 (stored E1)"},
    {31, "certificados de depósito", "cell 8, class F2 (stored E2)"},
    {32, "inversión colectiva negociable", "cell 9, class G1 (stored F1)"},
    {33, "otras entidades negociables", "cell 10, class G2 (stored F2)"},
    {34, "inversión colectiva no negociable", "cell 11, class G3 (stored F3)"},
    {35, "otras entidades no negociables", "cell 12, class G4 (stored F4)"},
    {36, "no negoc. exentas", "cell 13, class H2 (stored F5)"},
    {37, "seguros de vida", "cell 14, class I (stored G)"},
    {38, "rentas temporales o vitalicias", "cell 15, class J (stored H)"},
    {39, "joyas", "cell 16, class K (stored I)"},
    {40, "arte", "cell 17, class L (stored J)"},
    {41, "derechos reales", "cell 18, class M (stored K)"},
    {42, "concesiones", "cell 19, class N (stored L)"},
    {43, "propiedad intelectual", "cell 20, class O (stored M)"},
    {44, "opciones", "cell 21, class P (stored N)"},
    {45, "demás bienes", "cell 22, class Q (stored O)"},
    {46, "total de bienes", "the sum of cells 1 to 22"},
    {47, "deudas", "cell 23, class DE"},
    {48, "patrimonio neto", "the assets less the debts"},
};

std::vector<Label> statistics_rows() {
  std::vector<Label> rows;
  for (const StatisticsLine& l : kStatistics)
    rows.push_back({"ES", es(l.label_row), 1, 38, l.word, l.what, 39, kStatisticsAmount});
  return rows;
}

TEST(WealthLabels, MenuNamesEachClassByItsLetter) { expect_names(menu_rows()); }

TEST(WealthLabels, DeclarationDataScreenNamesEachFigure) { expect_names(kDeclarationData); }

TEST(WealthLabels, ClassScreensHeadEachSubFieldAndKeepTheFooterClear) { expect_names(class_screen_rows()); }

TEST(WealthLabels, ClassScreensKeepEveryItemFieldClear) {
  for (const Field& f : kItemFields) {
    const auto& block = blocks().at(std::string(f.key));
    for (int line = kFirstItem; line < kFirstItem + 10; ++line) {
      const std::string under = labels::columns(block.at(static_cast<std::size_t>(line - 1)), f.col, f.col + f.width - 1);
      EXPECT_EQ(under.find_first_not_of(' '), std::string::npos)
          << "\"" << f.key << "\" line " << line << " has \"" << cp850_to_utf8(under) << "\" where the " << f.what
          << " stands at " << f.col;
    }
    const std::string value = labels::columns(block.at(kFirstItem - 1), 65, 65 + kAmount - 1);
    EXPECT_EQ(value.find_first_not_of(' '), std::string::npos) << "\"" << f.key << "\": the value at 65";
  }
}

// The column header of the class table goes to column 8 of the headings
// line, over a blank stretch of it.
TEST(WealthLabels, ClassScreensLeaveRoomForTheClassTableHeader) {
  for (const WealthClass& c : wealth_classes()) {
    if (c.header.empty()) continue;
    const std::string& line = blocks().at(std::string(c.templ)).at(kHeadings - 1);
    const std::string under = labels::columns(line, 8, 8 + static_cast<int>(c.header.size()));
    EXPECT_EQ(under.find_first_not_of(' '), std::string::npos)
        << "\"" << c.templ << "\" has \"" << cp850_to_utf8(under) << "\" under the header \"" << c.header << "\"";
  }
}

TEST(WealthLabels, PageListNamesWhatEachPageShows) { expect_names(kPageList); }

TEST(WealthLabels, SummaryPageNamesEachClassTotalAndTheBase) { expect_names(summary_rows()); }

TEST(WealthLabels, LiquidationPageNamesEachFigure) { expect_names(kLiquidation); }

TEST(WealthLabels, StatisticsNameEachClassCellOnItsRow) { expect_names(statistics_rows()); }

}  // namespace
}  // namespace tv::test
