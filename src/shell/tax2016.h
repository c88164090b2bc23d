// The legal parameters of the 2016 tax year, each written once with its
// name and the article and law that state it: the income-tax and wealth-tax
// scales with the one interpreter that walks them, and the minimums, caps,
// bands and rates that the computation, the entry screens, the result pages
// and the return files share. A figure changes here or nowhere.
#pragma once

#include <span>
#include <string_view>

#include "platform/decimal/decimal.h"

namespace tv::tax2016 {

inline constexpr int kYear = 2016;

// A figure of the law. It reads as the Decimal it holds, so that a rule
// writes min(fees, kProfessionalBodyFeesCap).
struct Parameter {
  std::string_view name;
  Decimal value;
  std::string_view article;  // the article and the law that state it
  constexpr operator Decimal() const { return value; }
};

// ---- Community codes ------------------------------------------------------------

// The autonomous-community code of a person (COMUNIDAD in LISTA16,
// MCOMUNIDAD and MCONYUCOM in the session), which chooses the regional
// income scale, minimums and deductions and the wealth-tax rules. 14 and 15
// are codes no longer; 0 is none given.
enum class Community : int {
  None = 0,
  Andalucia = 1,
  Aragon = 2,
  Asturias = 3,
  Balears = 4,
  Canarias = 5,
  Cantabria = 6,
  CastillaLaMancha = 7,
  CastillaLeon = 8,
  Catalunya = 9,
  Extremadura = 10,
  Galicia = 11,
  Madrid = 12,
  Murcia = 13,
  Rioja = 16,
  Valenciana = 17,
  Ceuta = 18,
  Melilla = 19,
  NonResident = 20,     // a non-resident under the personal obligation
  MovedResidence = 21,  // a worker who moves residence to Spain
};

// The code as the records and the session hold it, and back.
constexpr Community as_community(long code) { return static_cast<Community>(code); }
constexpr int code_of(Community c) { return static_cast<int>(c); }

// The codes below Ceuta's are the autonomous communities of the common
// regime, with a regional part of the income tax of their own.
constexpr bool of_common_regime(int code) { return code < code_of(Community::Ceuta); }

// The community whose wealth-tax rules (allowance, scale, bonuses) apply to
// a person of code `code`: the code itself from Andalucia to Valenciana, none
// otherwise (Ceuta, Melilla, a non-resident or a moved residence take the
// state's).
constexpr int wealth_rules_community(long code) {
  return code >= code_of(Community::Andalucia) && code <= code_of(Community::Valenciana) ? static_cast<int>(code) : 0;
}

// ---- Bracket scales -----------------------------------------------------------

// One bracket of a progressive scale: its lower bound, the quota at that
// bound and the rate on the excess over it.
struct Bracket {
  Decimal lower;
  Decimal quota;
  Decimal rate;
};

// Whether a base equal to a bracket's lower bound belongs to that bracket
// (the wealth tax) or to the one below it (the income tax).
enum class LowerBound { Excluded, Included };
// The income scales state their rates as fractions, the wealth scales as
// percentages.
enum class RateIn { Fraction, Percent };

struct BracketScale {
  std::string_view name;
  std::string_view article;
  std::span<const Bracket> brackets;
  LowerBound bound;
  RateIn rate_in;
};

// The figures of a base in its bracket. A base of 0 or less gives zeros.
struct BracketFigures {
  Decimal lower, bound_quota, excess, rate, excess_quota, quota;
};

inline bool in_bracket(const BracketScale& scale, const Bracket& b, const Decimal& base) {
  return scale.bound == LowerBound::Included ? b.lower <= base : b.lower < base;
}

// The quota is the quota at the bracket's lower bound plus the excess over
// that bound at the bracket's rate, that product rounded to cents.
inline BracketFigures apply_scale(const BracketScale& scale, const Decimal& base) {
  if (base <= 0) return {};
  const Bracket* b = &scale.brackets.front();
  for (const Bracket& each : scale.brackets)
    if (in_bracket(scale, each, base)) b = &each;
  BracketFigures f;
  f.lower = b->lower;
  f.bound_quota = b->quota;
  f.excess = base - b->lower;
  f.rate = b->rate;
  f.excess_quota = scale.rate_in == RateIn::Percent ? round(f.excess * b->rate / 100, 2) : round(f.excess * b->rate, 2);
  f.quota = f.bound_quota + f.excess_quota;
  return f;
}

// ---- Income tax: scales of the general and savings bases, 2016 ------------------

// State scale of the general base, 2016. It is also the scale of code 7
// and the complementary one of codes 18, 19 and 20.
inline constexpr Bracket kIncomeStateBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},        {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.15_dec},  {35200.00_dec, 4362.75_dec, 0.185_dec},
    {60000.00_dec, 8950.75_dec, 0.225_dec},
};
inline constexpr BracketScale kIncomeState{"state scale of the general base", "art. 63.1 Ley 35/2006",
                                           kIncomeStateBrackets, LowerBound::Excluded, RateIn::Fraction};

// 1 Andalucia.
inline constexpr Bracket kIncomeAndaluciaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},         {12450.00_dec, 1245.00_dec, 0.12_dec},
    {20200.00_dec, 2175.00_dec, 0.15_dec},  {28000.00_dec, 3345.00_dec, 0.165_dec},
    {35200.00_dec, 4533.00_dec, 0.19_dec},  {50000.00_dec, 7345.00_dec, 0.195_dec},
    {60000.00_dec, 9295.00_dec, 0.235_dec}, {120000.00_dec, 23395.00_dec, 0.255_dec},
};
inline constexpr BracketScale kIncomeAndalucia{
    "regional scale of Andalucia", "art. 23 bis of its consolidated text of ceded taxes, Decreto Legislativo 1/2009",
    kIncomeAndaluciaBrackets, LowerBound::Excluded, RateIn::Fraction};

// 2 Aragon.
inline constexpr Bracket kIncomeAragonBrackets[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},           {12450.00_dec, 1245.00_dec, 0.125_dec},
    {20200.00_dec, 2213.75_dec, 0.155_dec},   {34000.00_dec, 4352.75_dec, 0.19_dec},
    {50000.00_dec, 7392.75_dec, 0.21_dec},    {60000.00_dec, 9492.75_dec, 0.22_dec},
    {70000.00_dec, 11692.75_dec, 0.225_dec},  {90000.00_dec, 16192.75_dec, 0.235_dec},
    {130000.00_dec, 25592.75_dec, 0.245_dec}, {150000.00_dec, 30492.75_dec, 0.25_dec},
};
inline constexpr BracketScale kIncomeAragon{
    "regional scale of Aragon", "art. 110-1 of its consolidated text of ceded taxes, Decreto Legislativo 1/2005",
    kIncomeAragonBrackets, LowerBound::Excluded, RateIn::Fraction};

// 3 Asturias. The quotas from 70000.00 up are one cent above the running sum
// of the brackets below; they are the ones the return uses.
inline constexpr Bracket kIncomeAsturiasBrackets[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},         {12450.00_dec, 1245.00_dec, 0.12_dec},
    {17707.20_dec, 1875.86_dec, 0.14_dec},  {33007.20_dec, 4017.86_dec, 0.185_dec},
    {53407.20_dec, 7791.86_dec, 0.215_dec}, {70000.00_dec, 11359.32_dec, 0.225_dec},
    {90000.00_dec, 15859.32_dec, 0.25_dec}, {175000.00_dec, 37109.32_dec, 0.255_dec},
};
inline constexpr BracketScale kIncomeAsturias{
    "regional scale of Asturias", "art. 2 of its consolidated text of ceded taxes, Decreto Legislativo 2/2014",
    kIncomeAsturiasBrackets, LowerBound::Excluded, RateIn::Fraction};

// 4 Illes Balears.
inline constexpr Bracket kIncomeBalearsBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},         {10000.00_dec, 950.00_dec, 0.1175_dec},
    {18000.00_dec, 1890.00_dec, 0.1475_dec}, {30000.00_dec, 3660.00_dec, 0.1775_dec},
    {48000.00_dec, 6855.00_dec, 0.1925_dec}, {70000.00_dec, 11090.00_dec, 0.22_dec},
    {90000.00_dec, 15490.00_dec, 0.23_dec},  {120000.00_dec, 22390.00_dec, 0.24_dec},
    {175000.00_dec, 35590.00_dec, 0.25_dec},
};
inline constexpr BracketScale kIncomeBalears{
    "regional scale of Illes Balears", "art. 1 of its consolidated text of ceded taxes, Decreto Legislativo 1/2014",
    kIncomeBalearsBrackets, LowerBound::Excluded, RateIn::Fraction};

// 5 Canarias. The bounds end in .01, as the return computes them.
inline constexpr Bracket kIncomeCanariasBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},        {12450.01_dec, 1182.75_dec, 0.12_dec},
    {17707.21_dec, 1813.61_dec, 0.14_dec},  {33007.21_dec, 3955.61_dec, 0.185_dec},
    {53407.21_dec, 7729.61_dec, 0.235_dec}, {90000.01_dec, 16328.92_dec, 0.24_dec},
};
inline constexpr BracketScale kIncomeCanarias{
    "regional scale of Canarias", "art. 18 bis of its consolidated text of ceded taxes, Decreto Legislativo 1/2009",
    kIncomeCanariasBrackets, LowerBound::Excluded, RateIn::Fraction};

// 6 Cantabria.
inline constexpr Bracket kIncomeCantabriaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},         {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.15_dec},   {34000.00_dec, 4182.75_dec, 0.185_dec},
    {46000.00_dec, 6402.75_dec, 0.195_dec},  {60000.00_dec, 9132.75_dec, 0.245_dec},
    {90000.00_dec, 16482.75_dec, 0.255_dec},
};
inline constexpr BracketScale kIncomeCantabria{
    "regional scale of Cantabria", "art. 1 of its consolidated text of ceded taxes, Decreto Legislativo 62/2008",
    kIncomeCantabriaBrackets, LowerBound::Excluded, RateIn::Fraction};

// 8 Castilla y Leon.
inline constexpr Bracket kIncomeCastillaLeonBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},        {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.14_dec},  {35200.00_dec, 4212.75_dec, 0.185_dec},
    {53407.20_dec, 7581.08_dec, 0.215_dec},
};
inline constexpr BracketScale kIncomeCastillaLeon{
    "regional scale of Castilla y Leon", "art. 1 of its consolidated text of ceded taxes, Decreto Legislativo 1/2013",
    kIncomeCastillaLeonBrackets, LowerBound::Excluded, RateIn::Fraction};

// 9 Catalunya.
inline constexpr Bracket kIncomeCatalunyaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.12_dec},           {17707.20_dec, 2124.86_dec, 0.14_dec},
    {33007.20_dec, 4266.86_dec, 0.185_dec},   {53407.20_dec, 8040.86_dec, 0.215_dec},
    {120000.20_dec, 22358.36_dec, 0.235_dec}, {175000.20_dec, 35283.36_dec, 0.255_dec},
};
inline constexpr BracketScale kIncomeCatalunya{"regional scale of Catalunya",
                                               "the regional scale of the income tax of Catalunya",
                                               kIncomeCatalunyaBrackets, LowerBound::Excluded, RateIn::Fraction};

// 10 Extremadura.
inline constexpr Bracket kIncomeExtremaduraBrackets[] = {
    {0.00_dec, 0.00_dec, 0.105_dec},         {12450.00_dec, 1307.25_dec, 0.125_dec},
    {20200.00_dec, 2276.00_dec, 0.155_dec},  {24200.00_dec, 2896.00_dec, 0.165_dec},
    {35200.00_dec, 4711.00_dec, 0.205_dec},  {60000.00_dec, 9795.00_dec, 0.235_dec},
    {80200.00_dec, 14542.00_dec, 0.24_dec},  {99200.00_dec, 19102.00_dec, 0.245_dec},
    {120200.00_dec, 24247.00_dec, 0.25_dec},
};
inline constexpr BracketScale kIncomeExtremadura{
    "regional scale of Extremadura", "art. 1 of its consolidated text of ceded taxes, Decreto Legislativo 1/2013",
    kIncomeExtremaduraBrackets, LowerBound::Excluded, RateIn::Fraction};

// 11 Galicia.
inline constexpr Bracket kIncomeGaliciaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},        {12450.00_dec, 1182.75_dec, 0.1175_dec},
    {20200.00_dec, 2093.38_dec, 0.155_dec}, {27700.00_dec, 3255.88_dec, 0.17_dec},
    {35200.00_dec, 4530.88_dec, 0.185_dec}, {47600.00_dec, 6824.88_dec, 0.205_dec},
    {60000.00_dec, 9366.88_dec, 0.225_dec},
};
inline constexpr BracketScale kIncomeGalicia{
    "regional scale of Galicia", "art. 4 of its consolidated text of ceded taxes, Decreto Legislativo 1/2011",
    kIncomeGaliciaBrackets, LowerBound::Excluded, RateIn::Fraction};

// 12 Madrid.
inline constexpr Bracket kIncomeMadridBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},        {12450.00_dec, 1182.75_dec, 0.112_dec},
    {17707.20_dec, 1771.56_dec, 0.133_dec}, {33007.20_dec, 3806.46_dec, 0.179_dec},
    {53407.20_dec, 7458.06_dec, 0.21_dec},
};
inline constexpr BracketScale kIncomeMadrid{
    "regional scale of Madrid", "art. 1 of its consolidated text of ceded taxes, Decreto Legislativo 1/2010",
    kIncomeMadridBrackets, LowerBound::Excluded, RateIn::Fraction};

// 13 Region de Murcia.
inline constexpr Bracket kIncomeMurciaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.10_dec},         {12450.00_dec, 1245.00_dec, 0.125_dec},
    {20200.00_dec, 2213.75_dec, 0.155_dec}, {34000.00_dec, 4352.75_dec, 0.195_dec},
    {60000.00_dec, 9422.75_dec, 0.235_dec},
};
inline constexpr BracketScale kIncomeMurcia{
    "regional scale of Region de Murcia", "art. 1 of its consolidated text of ceded taxes, Decreto Legislativo 1/2010",
    kIncomeMurciaBrackets, LowerBound::Excluded, RateIn::Fraction};

// 16 La Rioja.
inline constexpr Bracket kIncomeRiojaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},          {12450.00_dec, 1182.75_dec, 0.12_dec},
    {20200.00_dec, 2112.75_dec, 0.15_dec},    {35200.00_dec, 4362.75_dec, 0.19_dec},
    {50000.00_dec, 7174.75_dec, 0.195_dec},   {60000.00_dec, 9124.75_dec, 0.235_dec},
    {120000.00_dec, 23224.75_dec, 0.255_dec},
};
inline constexpr BracketScale kIncomeRioja{"regional scale of La Rioja",
                                           "the regional scale of the income tax of La Rioja", kIncomeRiojaBrackets,
                                           LowerBound::Excluded, RateIn::Fraction};

// 17 Comunitat Valenciana.
inline constexpr Bracket kIncomeValencianaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.119_dec},           {17707.20_dec, 2107.16_dec, 0.1392_dec},
    {33007.20_dec, 4236.92_dec, 0.1845_dec},   {53407.20_dec, 8000.72_dec, 0.2148_dec},
    {120000.20_dec, 22304.90_dec, 0.2248_dec}, {175000.20_dec, 34668.90_dec, 0.2348_dec},
};
inline constexpr BracketScale kIncomeValenciana{"regional scale of Comunitat Valenciana",
                                                "art. 2 of Ley 13/1997 on its ceded taxes", kIncomeValencianaBrackets,
                                                LowerBound::Excluded, RateIn::Fraction};

// 21 Moving residence to Spain: the special regime for workers who move to
// Spain.
inline constexpr Bracket kIncomeMovedWorkersBrackets[] = {
    {0.00_dec, 0.00_dec, 0.24_dec},
    {600000.00_dec, 144000.00_dec, 0.45_dec},
};
inline constexpr BracketScale kIncomeMovedWorkers{"scale of workers who move to Spain", "art. 93 Ley 35/2006",
                                                  kIncomeMovedWorkersBrackets, LowerBound::Excluded, RateIn::Fraction};

// Savings scale: 19, 21 and 23 % in all, half in the state scale and half
// in the regional one.
inline constexpr Bracket kSavingsHalfBrackets[] = {
    {0.00_dec, 0.00_dec, 0.095_dec},
    {6000.00_dec, 570.00_dec, 0.105_dec},
    {50000.00_dec, 5190.00_dec, 0.115_dec},
};
inline constexpr BracketScale kSavingsHalf{"savings scale, each half", "arts. 66 and 76 Ley 35/2006",
                                           kSavingsHalfBrackets, LowerBound::Excluded, RateIn::Fraction};

// Codes 20 and 21 have no regional half: the state cells take the whole.
inline constexpr Bracket kSavingsWholeBrackets[] = {
    {0.00_dec, 0.00_dec, 0.19_dec},
    {6000.00_dec, 1140.00_dec, 0.21_dec},
    {50000.00_dec, 10380.00_dec, 0.23_dec},
};
inline constexpr BracketScale kSavingsWhole{"savings scale, whole", "arts. 66 and 76 Ley 35/2006",
                                            kSavingsWholeBrackets, LowerBound::Excluded, RateIn::Fraction};

// The regional scale of each community code, with the name the return
// gives its scale function. 14 and 15 have none: the return has no regional
// quota for them.
struct RegionalIncomeScale {
  Community community;
  std::string_view function;
  const BracketScale* scale;
};

inline constexpr RegionalIncomeScale kRegionalIncomeScales[] = {
    {Community::Andalucia, "F_CUO01", &kIncomeAndalucia},
    {Community::Aragon, "F_CUO02", &kIncomeAragon},
    {Community::Asturias, "F_CUO03", &kIncomeAsturias},
    {Community::Balears, "F_CUO04", &kIncomeBalears},
    {Community::Canarias, "F_CUO05", &kIncomeCanarias},
    {Community::Cantabria, "F_CUO06", &kIncomeCantabria},
    // Castilla-La Mancha's own scale has the brackets of the state one.
    {Community::CastillaLaMancha, "F_CUO07", &kIncomeState},
    {Community::CastillaLeon, "F_CUO08", &kIncomeCastillaLeon},
    {Community::Catalunya, "F_CUO09", &kIncomeCatalunya},
    {Community::Extremadura, "F_CUO10", &kIncomeExtremadura},
    {Community::Galicia, "F_CUO11", &kIncomeGalicia},
    {Community::Madrid, "F_CUO12", &kIncomeMadrid},
    {Community::Murcia, "F_CUO13", &kIncomeMurcia},
    {Community::Rioja, "F_CUO16", &kIncomeRioja},
    {Community::Valenciana, "F_CUO17", &kIncomeValenciana},
    {Community::Ceuta, "F_CUO20", &kIncomeState},
    {Community::Melilla, "F_CUO20", &kIncomeState},
    {Community::NonResident, "F_CUO20", &kIncomeState},
    {Community::MovedResidence, "F_CUO21", &kIncomeMovedWorkers},
};

// The regional scale of `community`, or nullptr for a code without one.
inline const BracketScale* regional_income_scale(int community) {
  for (const RegionalIncomeScale& r : kRegionalIncomeScales)
    if (r.community == as_community(community)) return r.scale;
  return nullptr;
}

// ---- Both taxes ---------------------------------------------------------------

// The couple's common elements (declarant 0) count half for each spouse.
inline constexpr Parameter kCommonElementShare{"share of each spouse in the couple's common elements", 0.50_dec,
                                               "art. 11 Ley 35/2006, art. 7 Ley 19/1991"};

// ---- Income tax: figures of the law, 2016 ------------------------------------

// Work income (arts. 19 and 20 Ley 35/2006).
inline constexpr Parameter kProfessionalBodyFeesCap{"professional-body fees, deductible up to", 500.00_dec,
                                                    "art. 19.2.e Ley 35/2006"};
inline constexpr Parameter kLegalDefenceCap{"legal defence against the payer, deductible up to", 300.00_dec,
                                            "art. 19.2.e Ley 35/2006"};
inline constexpr Parameter kOtherExpensesAllowance{"allowance for other work expenses", 2000.00_dec,
                                                   "art. 19.2.f Ley 35/2006"};
inline constexpr Parameter kMobilityAllowanceCap{"increase of the allowance for geographic mobility, at most",
                                                 2000.00_dec, "art. 19.2.f Ley 35/2006"};
inline constexpr Parameter kDisabledWorkerAllowance{"increase of the allowance for a disabled worker", 3500.00_dec,
                                                    "art. 19.2.f Ley 35/2006"};
inline constexpr Parameter kSeverelyDisabledWorkerAllowance{
    "increase for a disabled worker who needs help to move, or of 65 % and more", 7750.00_dec,
    "art. 19.2.f Ley 35/2006"};
inline constexpr Parameter kWorkReduction{"reduction for work income, up to the lower bound", 3700.00_dec,
                                          "art. 20 Ley 35/2006"};
inline constexpr Parameter kWorkReductionFullUpTo{"net work income with the whole reduction", 11250.00_dec,
                                                  "art. 20 Ley 35/2006"};
inline constexpr Parameter kWorkReductionNoneAbove{"net work income above which there is no reduction", 14450.00_dec,
                                                   "art. 20 Ley 35/2006"};
inline constexpr Parameter kWorkReductionSlope{"reduction lost for each euro above the lower bound", 1.15625_dec,
                                               "art. 20 Ley 35/2006"};
inline constexpr Parameter kWorkReductionOtherIncome{"other income above which there is no reduction", 6500.00_dec,
                                                     "art. 20 Ley 35/2006"};

// Income produced over more than two years, or in a notably irregular way:
// the reduction of the net return, for work, real estate and activities.
inline constexpr Parameter kIrregularIncomeReduction{"reduction of irregular income", 0.30_dec,
                                                     "arts. 18.2, 23.3 and 32.1 Ley 35/2006"};

// Real-estate capital (art. 85 Ley 35/2006): imputed income of urban
// property at the owner's disposal.
inline constexpr Parameter kImputedIncomeRate{"imputed income, of the cadastral value", 0.02_dec,
                                              "art. 85 Ley 35/2006"};
inline constexpr Parameter kImputedIncomeRevisedRate{"imputed income, of a cadastral value revised since 1994",
                                                     0.011_dec, "art. 85 Ley 35/2006"};
inline constexpr Parameter kImputedIncomePurchaseShare{"share of the purchase price without a cadastral value",
                                                       0.50_dec, "art. 85 Ley 35/2006"};
inline constexpr Parameter kDaysOfYear{"days of the tax year (a leap year)", 366_dec, "the tax year 2016"};

// Movable capital: the withholding of 2016.
inline constexpr Parameter kMovableCapitalWithholding{"withholding on income from movable capital", 0.19_dec,
                                                      "art. 101.4 Ley 35/2006, Real Decreto 633/2015"};

// Activities: the simplified direct estimation and the small-activity
// reduction.
inline constexpr Parameter kHardExpensesProvisionRate{"provision for expenses hard to justify, percent", 5_dec,
                                                      "art. 30.2.4 Real Decreto 439/2007"};
inline constexpr Parameter kHardExpensesProvisionCap{"provision for expenses hard to justify, at most", 2000.00_dec,
                                                     "art. 30.2.4 Real Decreto 439/2007"};
inline constexpr Parameter kSmallActivityReduction{"reduction for small net activity income", 1620.00_dec,
                                                   "art. 32.2.3 Ley 35/2006"};
inline constexpr Parameter kSmallActivityFullUpTo{"net activity income with the whole reduction", 8000.00_dec,
                                                  "art. 32.2.3 Ley 35/2006"};
inline constexpr Parameter kSmallActivityNoneAbove{"net activity income above which there is no reduction",
                                                   12000.00_dec, "art. 32.2.3 Ley 35/2006"};
inline constexpr Parameter kSmallActivitySlope{"reduction lost for each euro above the lower bound", 0.405_dec,
                                               "art. 32.2.3 Ley 35/2006"};

// Objective estimation: the module method's rules of the order of the year.
inline constexpr Parameter kModuleGeneralReduction{"general reduction of the net module return", 0.05_dec,
                                                   "Orden HAP/2430/2015"};
inline constexpr Parameter kModuleExcessIncrease{"increase of the excess over the heading's threshold", 0.30_dec,
                                                 "Orden HAP/2430/2015"};

// Collective investment set up in tax havens.
inline constexpr Parameter kTaxHavenFundFloor{"income imputed, at least, of the acquisition value", 0.15_dec,
                                              "art. 95 Ley 35/2006"};

// Compensation of the bases.
inline constexpr Parameter kGeneralLossCompensation{"losses of the general base against its income, at most", 0.25_dec,
                                                    "art. 48 Ley 35/2006"};
inline constexpr Parameter kCrossCompensation2016{"cross compensation of gains and income, 2016, at most", 0.15_dec,
                                                  "arts. 48 and 49 Ley 35/2006, its transitional rule for 2016"};

// Reductions of the general base for pension-type contributions (arts. 51
// to 54 Ley 35/2006).
inline constexpr Parameter kPensionPlansCap{"contributions to pension plans, at most", 8000.00_dec,
                                            "art. 52.1 Ley 35/2006"};
inline constexpr Parameter kDependencyInsuranceCap{"dependency insurance paid by the employer, at most", 5000.00_dec,
                                                   "arts. 51 and 52 Ley 35/2006"};
inline constexpr Parameter kPensionIncomeShare{"share of the net work and activity income, at most", 0.30_dec,
                                               "art. 52.1 Ley 35/2006"};
inline constexpr Parameter kDisabledPlansCap{"plans of persons with a disability, at most", 24250.00_dec,
                                             "art. 53 Ley 35/2006"};
inline constexpr Parameter kDisabledPlansByRelativesCap{"plans of persons with a disability paid by relatives",
                                                        10000.00_dec, "art. 53 Ley 35/2006"};
inline constexpr Parameter kSpousePlanCap{"plan of a spouse with little income, at most", 2500.00_dec,
                                          "art. 51.7 Ley 35/2006"};
inline constexpr Parameter kProtectedAssetsCap{"protected assets of persons with a disability, at most", 10000.00_dec,
                                               "art. 54.1 Ley 35/2006"};
inline constexpr Parameter kAllPersonsDisabledPlansCap{"plans of persons with a disability, all persons together",
                                                       24250.00_dec, "art. 53.1 Ley 35/2006"};
inline constexpr Parameter kSportsmenMutualCap{"mutual of professional sportsmen, all persons together", 24250.00_dec,
                                               "additional provision 11 Ley 35/2006"};

// Minimums and the joint return.
inline constexpr Parameter kAnnuitiesMinimumIncrease{
    "increase of the minimum when annuities to children are taxed apart", 1980.00_dec, "arts. 64 and 75 Ley 35/2006"};
inline constexpr Parameter kDescendantBaseLimit{"a descendant's own income, at most", 8000.00_dec,
                                                "art. 58 Ley 35/2006"};
inline constexpr Parameter kWholeChildBase{"a child's base above which it counts whole", 1800.00_dec,
                                           "art. 58.1 Ley 35/2006"};
inline constexpr Parameter kJointReductionCouple{"joint return of a married couple", 3400.00_dec,
                                                 "art. 84.2.3 Ley 35/2006"};
inline constexpr Parameter kJointReductionSingleParent{"joint return of a single parent", 2150.00_dec,
                                                       "art. 84.2.4 Ley 35/2006"};

// Donations (arts. 19 and 22 Ley 49/2002, in the wording of Ley 26/2014):
// the first band at the higher rate, the rest at the lower one, raised for
// repeated donations to the same body; priority activities of patronage
// five points more.
inline constexpr Parameter kDonationFirstBand{"donations, first band", 150.00_dec, "art. 19 Ley 49/2002"};
inline constexpr Parameter kDonationFirstRate{"donations, on the first band", 0.75_dec, "art. 19 Ley 49/2002"};
inline constexpr Parameter kDonationFirstQuota{"donations, deduction of the whole first band", 112.50_dec,
                                               "art. 19 Ley 49/2002"};
inline constexpr Parameter kDonationRate{"donations, above the first band", 0.30_dec, "art. 19 Ley 49/2002"};
inline constexpr Parameter kDonationRepeatedRate{"donations to the same body for three years, above the band",
                                                 0.35_dec, "art. 19 Ley 49/2002"};
inline constexpr Parameter kPriorityDonationFirstRate{"priority activities, on the first band", 0.80_dec,
                                                      "arts. 19 and 22 Ley 49/2002"};
inline constexpr Parameter kPriorityDonationFirstQuota{"priority activities, deduction of the whole first band",
                                                       120.00_dec, "arts. 19 and 22 Ley 49/2002"};
inline constexpr Parameter kPriorityDonationRate{"priority activities, above the first band", 0.35_dec,
                                                 "arts. 19 and 22 Ley 49/2002"};
inline constexpr Parameter kPriorityDonationRepeatedRate{"priority activities, repeated donations, above the band",
                                                         0.40_dec, "arts. 19 and 22 Ley 49/2002"};

// Rent of the habitual home under contracts before 2015.
inline constexpr Parameter kHomeRentRate{"deduction for the rent of the habitual home", 0.1005_dec,
                                         "transitional provision 15 Ley 35/2006"};

// A deduction whose base limit tapers as the sum of the taxpayer's bases
// grows: the whole limit up to `taper_from`, then `taper` less for each euro
// above it, and no deduction from `none_from`. `on_whole_limit` is the rate
// on the whole limit, as the law states it.
struct TaperedLimit {
  std::string_view name;
  std::string_view article;
  Decimal none_from, taper_from, base_limit, taper, rate, on_whole_limit;
};

// The rent of the habitual home: 10.05 % of at most 9040.00.
inline constexpr TaperedLimit kHomeRent{"deduction for the rent of the habitual home",
                                        "transitional provision 15 Ley 35/2006, art. 68.7 as worded in 2014",
                                        24107.20_dec,
                                        17707.20_dec,
                                        9040.00_dec,
                                        1.4125_dec,
                                        kHomeRentRate.value,
                                        908.52_dec};
// Works of improvement in the habitual home paid in 2011 and 2012, a state
// deduction: 20 % of at most 6750.00.
inline constexpr TaperedLimit kHomeWorks{"deduction for works of improvement in the habitual home",
                                         "additional provision 29 Ley 35/2006",
                                         71007.20_dec,
                                         53007.20_dec,
                                         6750.00_dec,
                                         0.375_dec,
                                         0.20_dec,
                                         1350.00_dec};

// The habitual home bought before 2013: the amounts paid for it share one
// base limit, and works to adapt it to a disabled person's needs have their
// own.
inline constexpr Parameter kHousingBaseLimit{"habitual home, the payments of the year together, at most", 9040.00_dec,
                                             "transitional provision 18 Ley 35/2006, art. 68.1 as worded in 2012"};
inline constexpr Parameter kHousingRate{"habitual home, deduction", 0.15_dec,
                                        "transitional provision 18 Ley 35/2006, art. 68.1 as worded in 2012"};
inline constexpr Parameter kDisabledWorksBaseLimit{"works for a disabled person in the habitual home, at most",
                                                   12080.00_dec,
                                                   "transitional provision 18 Ley 35/2006, art. 68.1.4 as worded in 2012"};
inline constexpr Parameter kDisabledWorksRate{"works for a disabled person in the habitual home, deduction", 0.20_dec,
                                              "transitional provision 18 Ley 35/2006, art. 68.1.4 as worded in 2012"};

// Investment in new or recently created companies.
inline constexpr Parameter kNewCompanyBaseLimit{"investment in new companies, at most", 50000.00_dec,
                                                "art. 68.1 Ley 35/2006"};
inline constexpr Parameter kNewCompanyRate{"investment in new companies, deduction", 0.20_dec, "art. 68.1 Ley 35/2006"};

// The Spanish historical heritage and the donations outside Ley 49/2002,
// within the share of the bases that bounds the donations.
inline constexpr Parameter kHeritageRate{"Spanish historical heritage, deduction", 0.15_dec, "art. 68.5 Ley 35/2006"};
inline constexpr Parameter kDonationsBaseShare{"donations and heritage, bases of the deductions, of the taxable bases",
                                               0.10_dec, "art. 69.1 Ley 35/2006"};
// The limit the return sets on the donations of Ley 49/2002 taken first;
// the law's is the 10 % above, and the return keeps its own.
inline constexpr Parameter kFirstDonationsBaseShare{"donations of Ley 49/2002 taken first, of the taxable bases",
                                                    0.15_dec, "art. 69.1 Ley 35/2006, as the return of 2016 applies it"};
inline constexpr Parameter kPoliticalPartiesBaseLimit{"donations to political parties, at most", 600.00_dec,
                                                      "art. 68.3.b Ley 35/2006"};
inline constexpr Parameter kPoliticalPartiesRate{"donations to political parties, deduction", 0.20_dec,
                                                 "art. 68.3.b Ley 35/2006"};
inline constexpr Parameter kOtherFoundationsRate{"donations to foundations and associations outside Ley 49/2002",
                                                 0.10_dec, "art. 68.3.c Ley 35/2006"};

// The deduction at the average rate of the income that gives right to it:
// at most this share of the quota that the income of its limit bears.
inline constexpr Parameter kAverageRateDeductionCap{"deduction at the average rate, of the quota of its limit",
                                                    0.80_dec, "Ley 35/2006, the deduction at the average rate"};

// Deduction balances of earlier years: each group may take at most a
// share of the quota left after the housing deductions, the higher share of
// two groups when the research balance is above a tenth of that quota.
inline constexpr Parameter kActivityBalancesShare{"activity deductions of earlier years, of the quota", 0.25_dec,
                                                  "art. 68.2 Ley 35/2006, art. 39.1 Ley 27/2014"};
inline constexpr Parameter kActivityBalancesRaisedShare{"activity deductions, with research above the test", 0.50_dec,
                                                        "art. 68.2 Ley 35/2006, art. 39.1 Ley 27/2014"};
inline constexpr Parameter kResearchBalanceTest{"research deductions that raise the limits, of the quota", 0.10_dec,
                                                "art. 68.2 Ley 35/2006, art. 39.1 Ley 27/2014"};
inline constexpr Parameter kOtherBalancesShare{"balances 53 and 54 and 55 to 58, of the quota", 0.60_dec,
                                               "the limits of those balances' own regimes"};
inline constexpr Parameter kOtherBalancesRaisedShare{"balances 55 to 58, with research above the test", 0.90_dec,
                                                     "the limits of those balances' own regimes"};
inline constexpr Parameter kLastBalanceShare{"balance 59, of the quota", 0.50_dec,
                                             "the limit of that balance's own regime"};

// Payment of the result in two instalments.
inline constexpr Parameter kFirstInstalmentShare{"first instalment of the result", 0.60_dec,
                                                 "art. 62.2 Real Decreto 439/2007"};

// Reinvestment of the profits of a company.
inline constexpr Parameter kReinvestmentRate{"deduction for reinvested profits", 0.050_dec, "art. 68.2 Ley 35/2006"};
inline constexpr Parameter kReinvestmentReducedRate{"deduction for reinvested profits with an earlier deduction",
                                                    0.025_dec, "art. 68.2 Ley 35/2006"};

// The obligation to file (art. 96 Ley 35/2006).
inline constexpr Parameter kFilingSmallIncome{"small incomes that never oblige", 1000.00_dec,
                                              "art. 96.2.c Ley 35/2006"};
inline constexpr Parameter kFilingSmallLosses{"small losses that never oblige", 500.00_dec, "art. 96.2.c Ley 35/2006"};
inline constexpr Parameter kFilingWorkIncome{"work income that obliges", 22000.00_dec, "art. 96.2.a Ley 35/2006"};
inline constexpr Parameter kFilingWorkIncomeSeveralPayers{"work income with several payers that obliges", 12000.00_dec,
                                                          "art. 96.3 Ley 35/2006"};
inline constexpr Parameter kFilingOtherPayers{"work income from other payers than the largest", 1500.00_dec,
                                              "art. 96.3 Ley 35/2006"};
inline constexpr Parameter kFilingImputedIncome{"imputed and similar income that obliges", 1000.00_dec,
                                                "art. 96.2.c Ley 35/2006"};
inline constexpr Parameter kFilingCapitalAndGains{"capital income and gains with withholding that oblige", 1600.00_dec,
                                                  "art. 96.2.b Ley 35/2006"};

// The regional deductions: how many deduction bases each community's laws
// give its 2016 return (amounts 1 to n of section "DA"); a community not
// listed has none.
struct RegionalDeductionLines {
  Community community;
  int lines;
};
inline constexpr RegionalDeductionLines kRegionalDeductionLines[] = {
    {Community::Rioja, 7},
    {Community::Murcia, 9},
    {Community::Cantabria, 9},
    {Community::Balears, 11},
    {Community::Catalunya, 11},
    {Community::Madrid, 11},
    {Community::Extremadura, 12},
    {Community::CastillaLaMancha, 13},
    {Community::Galicia, 13},
    {Community::Andalucia, 15},
    {Community::Asturias, 15},
    {Community::Canarias, 16},
    {Community::Aragon, 18},
    {Community::CastillaLeon, 20},
    {Community::Valenciana, 26},
};

inline int regional_deduction_lines(int community) {
  for (const RegionalDeductionLines& r : kRegionalDeductionLines)
    if (r.community == as_community(community)) return r.lines;
  return 0;
}

// ---- Income tax: personal and family minimums, 2016 -------------------------

// The amounts of the personal and family minimum in one scale.
struct MinimumScale {
  std::string_view name;
  std::string_view article;
  Decimal personal, over_65, over_75;  // the taxpayer's own
  Decimal disabled, severely_disabled, assistance;
  Decimal descendant[4];  // by birth order: first, second, third, fourth and later
  Decimal under_3, deceased;
  Decimal ascendant_over_65, ascendant_over_75;
};

// The state minimums: of the taxpayer, the descendants, the ascendants and
// for disability.
inline constexpr MinimumScale kStateMinimums = {
    "state minimums", "arts. 57, 58, 59 and 60 Ley 35/2006",
    5550.00_dec, 1150.00_dec, 1400.00_dec, 3000.00_dec, 9000.00_dec,
    3000.00_dec, {2400.00_dec, 2700.00_dec, 4000.00_dec, 4500.00_dec},
    2800.00_dec, 2400.00_dec, 1150.00_dec, 1400.00_dec,
};

// Illes Balears (4), its own minimums: the taxpayer's age increases and the
// disability amounts 10 % above the state's, and the third and later
// descendants as in Madrid. The taxpayer's own minimum is the state's in
// 2016: its budget law for the year, Ley 12/2015, raised only the others.
inline constexpr MinimumScale kBalearsMinimums = {
    "minimums of Illes Balears", "its consolidated text of ceded taxes, Decreto Legislativo 1/2014, and Ley 12/2015",
    5550.00_dec, 1265.00_dec, 1540.00_dec, 3300.00_dec, 9900.00_dec,
    3300.00_dec, {2400.00_dec, 2700.00_dec, 4400.00_dec, 4950.00_dec},
    2800.00_dec, 2400.00_dec, 1150.00_dec, 1400.00_dec,
};

// Comunidad de Madrid (12), its own minimum for the third and later
// descendants; the rest as the state's.
inline constexpr MinimumScale kMadridMinimums = {
    "minimums of Madrid", "art. 2 of its consolidated text of ceded taxes, Decreto Legislativo 1/2010",
    5550.00_dec, 1150.00_dec, 1400.00_dec, 3000.00_dec, 9000.00_dec,
    3000.00_dec, {2400.00_dec, 2700.00_dec, 4400.00_dec, 4950.00_dec},
    2800.00_dec, 2400.00_dec, 1150.00_dec, 1400.00_dec,
};

// The ages of the minimums, in years reached by the end of the tax year.
struct AgeLimit {
  std::string_view name;
  int years;
  std::string_view article;
};
inline constexpr AgeLimit kFirstAgeIncrease{"taxpayer or ascendant, the first increase of the minimum, from", 65,
                                            "arts. 57 and 59 Ley 35/2006"};
inline constexpr AgeLimit kSecondAgeIncrease{"taxpayer or ascendant, the second increase of the minimum, from", 75,
                                             "arts. 57 and 59 Ley 35/2006"};
inline constexpr AgeLimit kDescendantAge{"descendant, counts while under", 25, "art. 58.1 Ley 35/2006"};
inline constexpr AgeLimit kInfantAge{"descendant, the increase while under", 3, "art. 58.2 Ley 35/2006"};

// A descendant or ascendant who gives two taxpayers the right to the
// minimum is shared between them in equal parts, and so is a child of
// parents who do not live together.
inline constexpr Parameter kSharedMinimumPart{"minimum shared by two taxpayers, the part of each", 0.50_dec,
                                              "art. 61.1 Ley 35/2006"};

inline const MinimumScale& regional_minimums(int community) {
  switch (as_community(community)) {
    case Community::Balears: return kBalearsMinimums;
    case Community::Madrid: return kMadridMinimums;
    default: return kStateMinimums;
  }
}

// A day the law names.
struct LegalDay {
  std::string_view name;
  int year, month, day;
  std::string_view article;
};

// Gains on assets bought before 31 December 1994: the part of the gain
// held up to 19 January 2006 is reduced, per year held before 1995, by kind
// of asset, with the coefficients of transitional provision 9.2 of the 2004
// consolidated text of the tax (Real Decreto Legislativo 3/2004), which
// transitional provision 9 Ley 35/2006 keeps.
inline constexpr LegalDay kOldGainsBoughtBy{"old assets, bought up to", 1994, 12, 31,
                                            "transitional provision 9 Ley 35/2006"};
inline constexpr LegalDay kOldGainsReducedUpTo{"old assets, the part of the gain reduced, held up to", 2006, 1, 19,
                                               "transitional provision 9 Ley 35/2006"};
inline constexpr Parameter kOldGainsReductionRealEstate{
    "gains on old real estate and shares of real-estate entities, reduced per year, percent", 11.11_dec,
    "transitional provision 9.2 Real Decreto Legislativo 3/2004"};
// Only shares admitted to an official secondary market; the shares of
// investment companies and the units of investment funds are left out.
inline constexpr Parameter kOldGainsReductionListedShares{
    "gains on old shares admitted to an official secondary market, but for investment companies, reduced per year, "
    "percent",
    25.00_dec, "transitional provision 9.2 Real Decreto Legislativo 3/2004"};
inline constexpr Parameter kOldGainsReductionOtherAssets{
    "gains on every other old asset, investment companies and funds too, reduced per year, percent", 14.28_dec,
    "transitional provision 9.2 Real Decreto Legislativo 3/2004"};

// ---- Wealth tax: figures of the law, 2016 ------------------------------------

// The assets above which a return is due, and the general allowance of the
// state law, which serves every community without one of its own.
inline constexpr Parameter kWealthFilingThreshold{"assets above which a wealth return is due", 2000000.00_dec,
                                                  "art. 37 Ley 19/1991"};
inline constexpr Parameter kWealthAllowance{"general allowance of the wealth tax", 700000.00_dec,
                                            "art. 28 Ley 19/1991"};

// A community's own allowance, by the person's disability code: none, "1"
// or "2", and "3".
struct CommunityWealthAllowance {
  Community community;
  std::string_view article;
  Decimal general, disabled, severely_disabled;
};
inline constexpr CommunityWealthAllowance kCommunityWealthAllowances[] = {
    {Community::Aragon, "its consolidated text of ceded taxes, Decreto Legislativo 1/2005", 400000.00_dec, 400000.00_dec,
     400000.00_dec},
    {Community::Catalunya, "Decret Llei 7/2012", 500000.00_dec, 500000.00_dec, 500000.00_dec},
    {Community::Extremadura, "its consolidated text of ceded taxes, Decreto Legislativo 1/2013", 500000.00_dec, 600000.00_dec,
     800000.00_dec},
    {Community::Valenciana, "Ley 13/1997 on its ceded taxes", 600000.00_dec, 600000.00_dec, 1000000.00_dec},
};

// The allowance row of `community`, or nullptr for one without its own.
inline const CommunityWealthAllowance* community_wealth_allowance(int community) {
  for (const CommunityWealthAllowance& a : kCommunityWealthAllowances)
    if (a.community == as_community(community)) return &a;
  return nullptr;
}

inline constexpr Parameter kDwellingExemption{"habitual dwelling exempt, for each person, up to", 300000.00_dec,
                                              "art. 4.9 Ley 19/1991"};
inline constexpr Parameter kWealthLimitPercent{"income and wealth quotas together, percent of the bases", 60_dec,
                                               "art. 31 Ley 19/1991"};
inline constexpr Parameter kWealthLimitMostReduction{"reduction by the limit, of the wealth quota, at most", 0.80_dec,
                                                     "art. 31 Ley 19/1991"};
inline constexpr Parameter kCeutaMelillaRelief{"relief of assets in Ceuta and Melilla", 0.75_dec,
                                               "art. 33 Ley 19/1991"};
// A community's general bonus of the wealth-tax quota: a share of the quota
// left after the limit with the income tax and the state's deductions (tax
// paid abroad, Ceuta and Melilla), for the tax year named.
struct CommunityWealthBonus {
  Community community;
  std::string_view name;
  Decimal share;  // of that quota
  std::string_view article;
  int year;
};
inline constexpr CommunityWealthBonus kCommunityWealthBonuses[] = {
    {Community::Madrid, "Madrid: general bonus of the wealth quota", 1.00_dec,
     "its consolidated text of ceded taxes, Decreto Legislativo 1/2010", 2016},
    {Community::Rioja, "La Rioja: general bonus of the wealth quota", 0.50_dec,
     "Ley 6/2015 de La Rioja, of fiscal and administrative measures for 2016", 2016},
};

// The general bonus of `community` in the tax year, or nullptr for one
// without it.
inline const CommunityWealthBonus* community_wealth_bonus(int community) {
  for (const CommunityWealthBonus& b : kCommunityWealthBonuses)
    if (b.community == as_community(community) && b.year == kYear) return &b;
  return nullptr;
}

inline constexpr Parameter kValenciaProtectedAssetsBonus{"Valencia: bonus of the protected assets", 0.9999_dec,
                                                         "Ley 13/1997 on its ceded taxes"};
inline constexpr Parameter kProtectedAssetsBonus{"Catalunya and Asturias: bonus of the protected assets", 0.99_dec,
                                                 "their consolidated texts of ceded taxes"};

// ---- Wealth tax: scales, 2016 ---------------------------------------------------

// The state scale; it serves every community without a scale of its own.
inline constexpr Bracket kWealthGeneralBrackets[] = {
    {0.00_dec, 0.00_dec, 0.20_dec},           {167129.45_dec, 334.26_dec, 0.30_dec},
    {334252.88_dec, 835.63_dec, 0.50_dec},    {668499.75_dec, 2506.86_dec, 0.90_dec},
    {1336999.51_dec, 8523.36_dec, 1.30_dec},  {2673999.01_dec, 25904.35_dec, 1.70_dec},
    {5347998.03_dec, 71362.33_dec, 2.10_dec}, {10695996.06_dec, 183670.29_dec, 2.50_dec},
};
inline constexpr BracketScale kWealthGeneral{"state wealth scale", "art. 30 Ley 19/1991", kWealthGeneralBrackets,
                                             LowerBound::Included, RateIn::Percent};

// 1 Andalucia.
inline constexpr Bracket kWealthAndaluciaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.24_dec},           {167129.45_dec, 401.11_dec, 0.36_dec},
    {334252.88_dec, 1002.75_dec, 0.61_dec},   {668499.75_dec, 3041.66_dec, 1.09_dec},
    {1336999.51_dec, 10328.31_dec, 1.57_dec}, {2673999.01_dec, 31319.20_dec, 2.06_dec},
    {5347998.03_dec, 86403.58_dec, 2.54_dec}, {10695996.06_dec, 222242.73_dec, 3.03_dec},
};
inline constexpr BracketScale kWealthAndalucia{"wealth scale of Andalucia",
                                               "its consolidated text of ceded taxes, Decreto Legislativo 1/2009",
                                               kWealthAndaluciaBrackets, LowerBound::Included, RateIn::Percent};

// 3 Asturias. The quota at 5347998.03 is one cent above the sum of the
// brackets below; it is the one the return uses.
inline constexpr Bracket kWealthAsturiasBrackets[] = {
    {0.00_dec, 0.00_dec, 0.22_dec},           {167129.45_dec, 367.68_dec, 0.33_dec},
    {334252.88_dec, 919.19_dec, 0.56_dec},    {668499.75_dec, 2790.97_dec, 1.02_dec},
    {1336999.51_dec, 9609.67_dec, 1.48_dec},  {2673999.01_dec, 29397.26_dec, 1.97_dec},
    {5347998.03_dec, 82075.05_dec, 2.48_dec}, {10695996.06_dec, 214705.40_dec, 3.00_dec},
};
inline constexpr BracketScale kWealthAsturias{"wealth scale of Asturias",
                                              "its consolidated text of ceded taxes, Decreto Legislativo 2/2014",
                                              kWealthAsturiasBrackets, LowerBound::Included, RateIn::Percent};

// 4 Illes Balears, on bounds of its own. The quotas at 1363739.51 and
// 2727479.00 are the published ones, 11649.06 and 36543.30, though they do
// not follow from the brackets below them (the quota drops where a base
// crosses 1363739.51 and jumps where it crosses 2727479.00): the brackets
// above chain from 36543.30, and a return of the community carries these
// figures. The quota at 681869.75 is one cent off the chain.
inline constexpr Bracket kWealthBalearsBrackets[] = {
    {0.00_dec, 0.00_dec, 0.28_dec},
    {170472.04_dec, 477.32_dec, 0.41_dec},
    {340937.94_dec, 1176.23_dec, 0.69_dec},
    {681869.75_dec, 3528.67_dec, 1.24_dec},
    {1363739.51_dec, 11649.06_dec, 1.79_dec},
    {2727479.00_dec, 36543.30_dec, 2.35_dec},
    {5454958.00_dec, 100639.06_dec, 2.90_dec},
    {10909915.99_dec, 258832.84_dec, 3.45_dec},
};
inline constexpr BracketScale kWealthBalears{"wealth scale of Illes Balears",
                                             "its consolidated text of ceded taxes, Decreto Legislativo 1/2014",
                                             kWealthBalearsBrackets, LowerBound::Included, RateIn::Percent};

// 9 Catalunya. The quota at 1336999.51 is one cent off the chain.
inline constexpr Bracket kWealthCatalunyaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.210_dec},           {167129.45_dec, 350.97_dec, 0.315_dec},
    {334252.88_dec, 877.41_dec, 0.525_dec},    {668499.75_dec, 2632.21_dec, 0.945_dec},
    {1336999.51_dec, 8949.54_dec, 1.365_dec},  {2673999.01_dec, 27199.58_dec, 1.785_dec},
    {5347998.03_dec, 74930.46_dec, 2.205_dec}, {10695996.06_dec, 192853.82_dec, 2.750_dec},
};
inline constexpr BracketScale kWealthCatalunya{"wealth scale of Catalunya",
                                               "Decret Llei 7/2012, art. 2 bis of Llei 31/2002",
                                               kWealthCatalunyaBrackets, LowerBound::Included, RateIn::Percent};

// 10 Extremadura. The quotas at 334252.88, 668499.75 and 1336999.51 are
// one cent off the chain.
inline constexpr Bracket kWealthExtremaduraBrackets[] = {
    {0.00_dec, 0.00_dec, 0.30_dec},
    {167129.45_dec, 501.39_dec, 0.45_dec},
    {334252.88_dec, 1253.44_dec, 0.75_dec},
    {668499.75_dec, 3760.30_dec, 1.35_dec},
    {1336999.51_dec, 12785.04_dec, 1.95_dec},
    {2673999.01_dec, 38856.53_dec, 2.55_dec},
    {5347998.03_dec, 107043.51_dec, 3.15_dec},
    {10695996.06_dec, 275505.45_dec, 3.75_dec},
};
inline constexpr BracketScale kWealthExtremadura{"wealth scale of Extremadura",
                                                 "its consolidated text of ceded taxes, Decreto Legislativo 1/2013",
                                                 kWealthExtremaduraBrackets, LowerBound::Included, RateIn::Percent};

// 11 Galicia: that of Andalucia but for the quota at 334252.88, and with
// the quotas at 334252.88 and 668499.75 one cent off the chain.
inline constexpr Bracket kWealthGaliciaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.24_dec},           {167129.45_dec, 401.11_dec, 0.36_dec},
    {334252.88_dec, 1002.76_dec, 0.61_dec},   {668499.75_dec, 3041.66_dec, 1.09_dec},
    {1336999.51_dec, 10328.31_dec, 1.57_dec}, {2673999.01_dec, 31319.20_dec, 2.06_dec},
    {5347998.03_dec, 86403.58_dec, 2.54_dec}, {10695996.06_dec, 222242.73_dec, 3.03_dec},
};
inline constexpr BracketScale kWealthGalicia{"wealth scale of Galicia",
                                             "its consolidated text of ceded taxes, Decreto Legislativo 1/2011",
                                             kWealthGaliciaBrackets, LowerBound::Included, RateIn::Percent};

// 13 Region de Murcia.
inline constexpr Bracket kWealthMurciaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.24_dec},           {167129.45_dec, 401.11_dec, 0.36_dec},
    {334252.88_dec, 1002.75_dec, 0.60_dec},   {668499.75_dec, 3008.23_dec, 1.08_dec},
    {1336999.51_dec, 10228.03_dec, 1.56_dec}, {2673999.01_dec, 31085.22_dec, 2.04_dec},
    {5347998.03_dec, 85634.80_dec, 2.52_dec}, {10695996.06_dec, 220404.35_dec, 3.00_dec},
};
inline constexpr BracketScale kWealthMurcia{"wealth scale of Region de Murcia",
                                            "its consolidated text of ceded taxes, Decreto Legislativo 1/2010",
                                            kWealthMurciaBrackets, LowerBound::Included, RateIn::Percent};

// 17 Comunitat Valenciana.
inline constexpr Bracket kWealthValencianaBrackets[] = {
    {0.00_dec, 0.00_dec, 0.25_dec},           {167129.45_dec, 417.82_dec, 0.37_dec},
    {334252.88_dec, 1036.18_dec, 0.62_dec},   {668499.75_dec, 3108.51_dec, 1.12_dec},
    {1336999.51_dec, 10595.71_dec, 1.62_dec}, {2673999.01_dec, 32255.10_dec, 2.12_dec},
    {5347998.03_dec, 88943.88_dec, 2.62_dec}, {10695996.06_dec, 229061.43_dec, 3.12_dec},
};
inline constexpr BracketScale kWealthValenciana{"wealth scale of Comunitat Valenciana",
                                                "Ley 13/1997 on its ceded taxes", kWealthValencianaBrackets,
                                                LowerBound::Included, RateIn::Percent};

struct CommunityWealthScale {
  Community community;
  const BracketScale* scale;
};

inline constexpr CommunityWealthScale kCommunityWealthScales[] = {
    {Community::Andalucia, &kWealthAndalucia},     {Community::Asturias, &kWealthAsturias},
    {Community::Balears, &kWealthBalears},         {Community::Catalunya, &kWealthCatalunya},
    {Community::Extremadura, &kWealthExtremadura}, {Community::Galicia, &kWealthGalicia},
    {Community::Murcia, &kWealthMurcia},           {Community::Valenciana, &kWealthValenciana},
};

// The scale of `community` (0 to 17): its own, or the state one.
inline const BracketScale& wealth_scale_of(int community) {
  for (const CommunityWealthScale& c : kCommunityWealthScales)
    if (c.community == as_community(community)) return *c.scale;
  return kWealthGeneral;
}

}  // namespace tv::tax2016
