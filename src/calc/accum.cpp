// The accumulation of income elements: for each person of the code string,
// the couple's common elements at half (for one spouse of a couple) and the
// person's own elements, read section by section in index order 1 and added
// into the result arrays by the section rules.
#include <string>
#include <string_view>
#include <vector>

#include "calc/accum.h"
#include "calc/calc.h"
#include "calc/share.h"
#include "platform/table/table.h"
#include "shell/shell.h"

namespace tv {
namespace {

// The couple's common elements are filed under declarant 0 and count half
// for each spouse.
constexpr int kCommonDeclarant = 0;
const Decimal kCommonShare("0.50");

// Persons "1" to "8"; "0" is reached only through the common pass.
bool valid_codes(std::string_view codes) {
  if (codes.empty()) return false;
  for (char c : codes) {
    if (c < '1' || c > '8') return false;
  }
  return true;
}

int whole_field(const table::Area& a, std::string_view name) {
  return static_cast<int>(a.number(name).to_long());
}

void start(Session& s, std::size_t persons) {
  s.MPENSION = "-";
  s.MTRABAJOS = 0;
  s.MTRABAUNO = s.MPROFESI = s.MGANANCIA = Decimal();
  s.MTIPMEDA = s.MTIPMEDB = s.MTIPMEDC = Decimal();
  s.M_ASISMAX = Decimal();
  s.A_LIQUI.fill({});
  s.A_DC.fill({});
  s.A_APARTADO.fill({});
  s.A_PAGINA.fill({});
  for (PersonCells<>* p : {&s.A_TRA_REG, &s.A_PRO, &s.A_EMP, &s.A_PLAN, &s.A_DEDU, &s.A_PLAN0, &s.A_PLAN1,
                           &s.A_PLAN2, &s.A_PLAN3, &s.A_PLAN4, &s.A_PLAN5, &s.A_PLAN6, &s.A_PLAN7, &s.A_PLAN8,
                           &s.A_PLAN9, &s.A_PLAND}) {
    p->reset(persons);
  }
}

// DECLADIS of person `declarant`, found forward from the family record;
// LISTA16 is left on that record (or past the family when there is none,
// and then the person counts as without disability).
std::string person_disability(Session& s, int family, int declarant) {
  table::Area& a = s.areas->area(kAreaLista);
  a.go(s.MREGISLIS);
  while (!a.eof() && whole_field(a, "RENTANUM") == family) {
    if (whole_field(a, "DECLANUM") == declarant) return a.text("DECLADIS");
    a.skip(1);
  }
  return " ";
}

// The element table in index order 1, with the key fields of the current
// record read once at every step: a pass tests them several times for each
// element.
class ElementCursor {
 public:
  explicit ElementCursor(table::Area& a)
      : a_(a),
        rentanum_(a.field_pos("RENTANUM")),
        declanum_(a.field_pos("DECLANUM")),
        apartado_(a.field_pos("APARTADO")),
        texto_(a.field_pos("TEXTO")) {}

  bool seek(std::string_view key) { return a_.seek(key) && load(); }
  bool skip() { return a_.skip(1) && load(); }

  bool in_pass(const SectionRun& run) const {
    return !end_ && family_ == run.family && declarant_ == run.declarant;
  }
  bool in_section(const SectionRun& run) const { return in_pass(run) && section_ == run.apartado; }
  const std::string& section() const { return section_; }

  StoredElement element(const AmountSet& reads) const {
    StoredElement e;
    e.apartado = section_;
    e.texto = a_.get(texto_).as_text();
    e.decoded = reads;
    for (int i = 1; i <= Element::kAmounts; ++i) {
      const auto n = static_cast<std::size_t>(i);
      if (reads.test(n)) e.stored[n] = a_.number(amount_field(i));
    }
    return e;
  }

 private:
  bool load() {
    end_ = a_.eof();
    if (end_) return true;
    family_ = a_.number(rentanum_).to_long();
    declarant_ = a_.number(declanum_).to_long();
    section_ = a_.get(apartado_).as_text();
    return true;
  }

  table::Area& a_;
  int rentanum_, declanum_, apartado_, texto_;
  bool end_ = true;
  long long family_ = 0, declarant_ = 0;
  std::string section_;
};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The element as the rules see it at the share of the pass.
Element for_rules(const StoredElement& stored, const Decimal& share) {
  Element e;
  e.texto = stored.texto;
  for (std::size_t n = 1; n <= Element::kAmounts; ++n) {
    if (stored.decoded.test(n)) e.v[n] = at_share(stored.stored[n], share);
  }
  return e;
}

// Reads the run of elements of `run` from the current record on, adds them
// into the result arrays and leaves the table on the first record after the
// run; with `kept`, keeps them there too. False when the table could not be
// read. `elements` is scratch space that keeps its room from one section to
// the next.
bool F_ACUMRENT(Session& s, ElementCursor& c, const SectionRun& run, std::vector<Element>& elements,
                KeptReading* kept) {
  AmountSet reads = amounts_read(run.apartado);
  if (kept && kept->also) reads |= kept->also(run.apartado);
  elements.clear();
  while (c.in_section(run)) {
    StoredElement stored = c.element(reads);
    elements.push_back(for_rules(stored, run.share));
    if (kept) kept->passes.back().elements.push_back(std::move(stored));
    if (!c.skip()) return false;
  }
  accumulate_section(s, run, elements);
  return true;
}

// One pass over the elements of run.family and run.declarant. The records
// with a blank section code (wealth items, bank account, invoice lines)
// sort first and are passed over.
bool read_pass(Session& s, int area, SectionRun run, KeptReading* kept) {
  table::Area& a = s.areas->area(area);
  const table::ReadRun reading(a);
  ElementCursor c(a);
  if (kept) kept->passes.push_back({.declarant = run.declarant, .share = run.share, .elements = {}});
  if (!c.seek(family_prefix(run.family) + static_cast<char>('0' + run.declarant))) return false;
  while (c.in_pass(run) && blank(c.section())) {
    if (!c.skip()) return false;
  }
  std::vector<Element> elements;
  while (c.in_pass(run)) {
    run.apartado = c.section();
    if (!F_ACUMRENT(s, c, run, elements, kept)) return false;
  }
  return true;
}

bool accumulate(Session& s, std::string_view codes, int area, KeptReading* kept) {
  if (!valid_codes(codes)) return false;
  start(s, codes.size());
  const int family = static_cast<int>(s.MNUMERO.as_number().to_long());
  const bool couple = s.MMENUDECLA.starts_with("0");
  const table::ReadRun persons(s.areas->area(kAreaLista));
  bool read = true;
  for (std::size_t k = 1; k <= codes.size(); ++k) {
    const int person = codes[k - 1] - '0';
    const SectionRun pass{.family = family,
                          .declarant = person,
                          .position = static_cast<int>(k),
                          .disability = person_disability(s, family, person),
                          .apartado = {}};
    if (couple && (person == kFirstDeclarant || person == kSpouse)) {
      SectionRun common = pass;
      common.declarant = kCommonDeclarant;
      common.share = kCommonShare;
      read = read && read_pass(s, area, common, kept);
    }
    read = read && read_pass(s, area, pass, kept);
  }
  finish_accumulation(s);
  s.areas->select(kAreaLista);
  return read;
}

}  // namespace

bool F_ZANCALRE(Session& s, std::string_view codes, int area) { return accumulate(s, codes, area, nullptr); }

bool accumulate_keeping(Session& s, std::string_view codes, int area, KeptReading& kept) {
  kept.passes.clear();
  return accumulate(s, codes, area, &kept);
}

}  // namespace tv
