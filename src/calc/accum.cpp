// The accumulation of income elements: for each person of the code string,
// the couple's common elements at half (for one spouse of a couple) and the
// person's own elements, read section by section in index order 1 and added
// into the result arrays by the section rules.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
  s.damaged_amount.clear();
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

// The amounts a reading decodes for a section, as the list of their
// numbers; worked out once a thread for each section and pair of sets.
struct SectionDecoding {
  AmountSet set;
  std::array<std::uint8_t, Element::kAmounts> numbers{};
  std::size_t count = 0;
};

const SectionDecoding& decoding_of(std::string_view section, AmountsOf reads, AmountsOf also) {
  struct Sets {
    AmountsOf reads, also;
    std::unordered_map<std::string, SectionDecoding> sections;
  };
  thread_local std::vector<Sets> cache;
  auto sets = std::find_if(cache.begin(), cache.end(), [&](const Sets& c) { return c.reads == reads && c.also == also; });
  if (sets == cache.end()) sets = cache.insert(cache.end(), Sets{reads, also, {}});
  auto [at, added] = sets->sections.try_emplace(std::string(section));
  SectionDecoding& d = at->second;
  if (added) {
    d.set = reads(section);
    if (also) d.set |= also(section);
    for (std::size_t n = 1; n <= Element::kAmounts; ++n)
      if (d.set.test(n)) d.numbers[d.count++] = static_cast<std::uint8_t>(n);
  }
  return d;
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
        texto_(a.field_pos("TEXTO")) {
    for (std::size_t n = 1; n <= Element::kAmounts; ++n) {
      const int pos = amount_field(static_cast<int>(n));
      if (pos <= a.field_count() && a.schema().fields[static_cast<std::size_t>(pos - 1)].decimals <= 2) cents_.set(n);
    }
  }

  bool seek(std::string_view key) { return a_.seek(key) && load(); }
  bool skip() { return a_.skip(1) && load(); }

  bool in_pass(long long family, long long declarant) const {
    return !end_ && family_ == family && declarant_ == declarant;
  }
  const std::string& section() const { return section_; }
  std::uint64_t invalid_reads() const { return a_.invalid_reads(); }

  // The current element into `e` at `share`, and as stored into `raw`
  // when given.
  void element(const SectionDecoding& d, const Decimal& share, Element& e, Element* raw) const {
    e.texto.assign(a_.text_view(texto_));
    // Fields of cents at a whole share are taken as they stand.
    const bool as_stored = share == Decimal(1) && (d.set & ~cents_).none();
    for (std::size_t k = 0; k < d.count; ++k) {
      const std::size_t n = d.numbers[k];
      const Decimal stored = a_.number(amount_field(static_cast<int>(n)));
      e.v[n] = as_stored ? stored : at_share(stored, share);
      if (raw) raw->v[n] = stored;
    }
    if (raw) raw->texto.assign(e.texto);
  }

 private:
  bool load() {
    end_ = a_.eof();
    if (end_) return true;
    family_ = a_.number(rentanum_).to_long();
    declarant_ = a_.number(declanum_).to_long();
    section_.assign(a_.text_view(apartado_));
    return true;
  }

  table::Area& a_;
  int rentanum_, declanum_, apartado_, texto_;
  bool end_ = true;
  long long family_ = 0, declarant_ = 0;
  std::string section_;
  AmountSet cents_;  // the amounts whose field holds no more than two decimals
};

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The elements of one section from the current record on, into the pass;
// the table is left on the first record after them.
bool read_section(ElementCursor& c, long long family, long long declarant, const SectionDecoding& d,
                  StoredPass& pass, KeptSection& section) {
  const bool raw = pass.share != Decimal(1);
  while (c.in_pass(family, declarant) && c.section() == section.apartado) {
    Element& e = pass.elements.add();
    const std::uint64_t invalid = c.invalid_reads();
    c.element(d, pass.share, e, raw ? &pass.stored.add() : nullptr);
    // A damaged amount stops the reading on its element.
    if (c.invalid_reads() != invalid) return false;
    ++section.count;
    if (!c.skip()) return false;
  }
  return true;
}

// F_ACUMRENT for each section of a pass, in the order they were read.
void add_sections(Session& s, SectionRun run, const StoredPass& pass) {
  for (const KeptSection& section : pass.sections) {
    run.apartado = section.apartado;
    accumulate_section(s, run, pass.elements.span(section.first, section.count));
  }
}

// One pass over the elements of run.family and run.declarant, added into
// the result arrays and kept in `pass`.
bool read_pass(Session& s, int area, const SectionRun& run, AmountsOf also, StoredPass& pass) {
  table::Area& elements = s.areas->area(area);
  const std::uint64_t invalid = elements.invalid_reads();
  const bool read = read_elements(elements, run.family, run.declarant, amounts_read, also, pass);
  if (!read) note_damaged_amount(s, elements, invalid);
  add_sections(s, run, pass);
  return read;
}

// Without a reading to keep, the passes are read into this one, which keeps
// its room from one computation to the next.
KeptReading& scratch_reading() {
  thread_local KeptReading scratch;
  return scratch;
}

bool accumulate(Session& s, std::string_view codes, int area, KeptReading& kept) {
  kept.clear();
  if (!valid_codes(codes)) return false;
  start(s, codes.size());
  const int family = family_number(s);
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
      common.share = tax2016::kCommonElementShare;
      read = read && read_pass(s, area, common, kept.also(), kept.start_pass(common.declarant, common.share));
    }
    read = read && read_pass(s, area, pass, kept.also(), kept.start_pass(pass.declarant, pass.share));
  }
  finish_accumulation(s);
  s.areas->select(kAreaLista);
  return read;
}

}  // namespace

Element& ElementList::add() {
  if (size_ == items_.size()) return items_.emplace_back(), items_[size_++];
  Element& e = items_[size_++];
  e.v.fill(Decimal());
  e.texto.clear();
  return e;
}

StoredPass& KeptReading::start_pass(int declarant, const Decimal& share) {
  if (used_ == passes_.size()) passes_.emplace_back();
  StoredPass& pass = passes_[used_++];
  pass.declarant = declarant;
  pass.share = share;
  return pass;
}

bool read_elements(table::Area& a, int family, int declarant, AmountsOf reads, AmountsOf also, StoredPass& pass) {
  pass.elements.clear();
  pass.stored.clear();
  pass.sections.clear();
  const table::ReadRun reading(a);
  ElementCursor c(a);
  if (!c.seek(family_prefix(family) + static_cast<char>('0' + declarant))) return false;
  while (c.in_pass(family, declarant) && blank(c.section())) {
    if (!c.skip()) return false;
  }
  while (c.in_pass(family, declarant)) {
    KeptSection section{.apartado = c.section(), .first = pass.elements.size(), .count = 0, .decoded = {}};
    const SectionDecoding& d = decoding_of(section.apartado, reads, also);
    section.decoded = d.set;
    if (!read_section(c, family, declarant, d, pass, section)) return false;
    pass.sections.push_back(std::move(section));
  }
  return true;
}

bool F_ZANCALRE(Session& s, std::string_view codes, int area) { return accumulate(s, codes, area, scratch_reading()); }

bool accumulate_keeping(Session& s, std::string_view codes, int area, KeptReading& kept) {
  return accumulate(s, codes, area, kept);
}

}  // namespace tv
