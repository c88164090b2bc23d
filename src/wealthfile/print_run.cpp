// Menu 3: the wealth print run. The families of the batch carry "P" in
// position 2 of CARACTER while it runs; one run at a time holds the lock of
// RENTEXTO record 13.
#include <algorithm>
#include <string>
#include <vector>

#include "incomefile/incomefile.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records.h"
#include "shell/records_ui.h"
#include "shell/shell.h"
#include "wealth/wealth.h"
#include "wealthfile/print_run.h"
#include "wealthfile/wealthfile.h"

namespace tv::wealthfile {

namespace {

using bridge::FamilyRecords;
using bridge::families_between;

table::Area& lista(Session& s) { return s.areas->area(kAreaLista); }
int whole_of(const table::Area& a, std::string_view field) { return static_cast<int>(a.number(field).to_long()); }

// A finished wealth return: PATIMPRES of the family "-" or "+".
bool finished(const table::Area& a) {
  const std::string p = a.text("PATIMPRES");
  return p.starts_with('-') || p.starts_with('+');
}

std::vector<std::uint32_t> pending_returns(Session& s, const FamilyRecords& f) {
  table::Area& a = lista(s);
  a.go(f.family);
  if (!finished(a)) return {};
  std::vector<std::uint32_t> out;
  for (std::uint32_t person : f.persons) {
    a.go(person);
    if (!a.text("PATIMPRES").starts_with(state::kPrintedMark)) out.push_back(person);
  }
  return out;
}

// Position 2 of CARACTER under the record's lock, read again once the lock
// is granted so that a reservation made meanwhile is seen.
bool set_batch_mark(Session& s, std::uint32_t recno, char mark, bool unless_reserved) {
  table::Area& a = lista(s);
  s.areas->select(kAreaLista);
  if (!a.go(recno) || !RECLOCK(s, 0)) return false;
  std::string caracter = padr(a.text("CARACTER"), 2);
  if (unless_reserved && caracter.front() == state::kReserved.front()) return false;
  caracter[1] = mark;
  return a.put("CARACTER", Value::text(caracter)).ok();
}

void set_family(Session& s, const FamilyRecords& f) {
  bridge::set_batch_family(s, f);
  s.MMAX = 1;
}

void set_return(Session& s, std::uint32_t recno) {
  table::Area& a = lista(s);
  a.go(recno);
  s.MPOS = 0;
  s.MDECLAR.set_text(std::to_string(whole_of(a, "DECLANUM")));
  s.MNOMBREVIS = padl(std::to_string(s.MNUMERO.as_number().to_long()), 3) + "/" + s.MDECLAR.as_text() + ".- " +
                 a.text("DECLANOM");
  a.go(s.MREGISLIS);
}

std::vector<std::pair<FamilyRecords, std::vector<std::uint32_t>>> batch_returns(Session& s, const WealthBatch& b) {
  std::vector<std::pair<FamilyRecords, std::vector<std::uint32_t>>> out;
  int taken = 0;
  for (const FamilyRecords& f : families_between(s, 0, 999)) {
    if (taken >= b.quantity) break;
    if (std::find(b.marked.begin(), b.marked.end(), f.family) == b.marked.end()) continue;
    std::vector<std::uint32_t> returns = pending_returns(s, f);
    if (static_cast<int>(returns.size()) > b.quantity - taken) returns.resize(static_cast<std::size_t>(b.quantity - taken));
    taken += static_cast<int>(returns.size());
    out.emplace_back(f, returns);
  }
  return out;
}

}  // namespace

void release_wealth_batch(Session& s, WealthBatch& b) {
  for (std::uint32_t recno : b.marked) set_batch_mark(s, recno, ' ', false);
  b.marked.clear();
  s.areas->select(kAreaLista);
}

int count_wealth_batch(Session& s, WealthBatch& b) {
  release_wealth_batch(s, b);
  b.count = 0;
  b.families = 0;
  for (const FamilyRecords& f : families_between(s, b.lower, b.upper)) {
    lista(s).go(f.family);
    if (!finished(lista(s)) || lista(s).text("CARACTER").starts_with(state::kReserved.front())) continue;
    ++b.families;
    int pending = static_cast<int>(pending_returns(s, f).size());
    if (pending == 0 || !set_batch_mark(s, f.family, state::kWealthBatchMark, true)) continue;
    b.marked.push_back(f.family);
    b.count += pending;
  }
  s.areas->select(kAreaLista);
  return b.count;
}

bool prepare_wealth_batch(Session& s, WealthBatch& b) {
  s.MCANTIDAD = b.quantity;
  s.MCANTIDEC = 0;
  s.MOPCION.set_text("4");
  s.MINTERNET = "+";
  s.MCLASE = "O";
  b.refused.clear();
  s.bridge_missing_pages.clear();
  if (!bridge::begin_batch(s, kWealthBatch)) return false;
  for (auto& [family, returns] : batch_returns(s, b)) {
    set_family(s, family);
    for (std::uint32_t recno : returns) {
      set_return(s, recno);
      if (!IMPPACON(s)) {
        b.refused.push_back(recno);
        shell_beep(s);
        s.con.read_key();
      }
      ++s.MCANTIDEC;
    }
  }
  bridge::end_batch(s);
  s.areas->select(kAreaLista);
  return true;
}

void mark_wealth_batch(Session& s, WealthBatch& b, bool printed) {
  const std::string done = printed ? "+" + padr(setting_text(s, "MMEMHACI"), 1) : std::string(state::kWealthFinished);
  for (auto& [family, returns] : batch_returns(s, b)) {
    for (std::uint32_t recno : returns) {
      if (std::find(b.refused.begin(), b.refused.end(), recno) != b.refused.end()) continue;
      s.areas->select(kAreaLista);
      if (!lista(s).go(recno) || !RECLOCK(s, 0)) continue;
      lista(s).put("PATIMPRES", Value::text(done));
    }
  }
  release_wealth_batch(s, b);
}

}  // namespace tv::wealthfile

namespace tv {

bool IMPPACON(Session& s) {
  s.patri.MCATALAN = 0;
  shell_clear_prompt(s);
  s.con.write(23, 4, "CALCULANDO : " + s.MNOMBREVIS);
  const std::string digit = s.MDECLAR.as_text();
  if (!F_ZANCALPA(s, digit, kAreaRenta) || !F_PATINGRE(s, kAreaRenta)) {
    shell_clear_prompt(s);
    s.con.write(23, 4, "NO SE PUDO CALCULAR " + s.MNOMBREVIS);
    s.areas->select(kAreaLista);
    return false;
  }
  const bool written = F_FICHEPAT(s);
  s.areas->select(kAreaLista);
  return written;
}

}  // namespace tv
