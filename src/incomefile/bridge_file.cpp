#include <filesystem>
#include <string>
#include <system_error>

#include "incomefile/incomefile.h"
#include "platform/files/files.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records_ui.h"
#include "shell/shell.h"

namespace tv::bridge {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEnvelopeOpen = "<T100020160A0000>";
constexpr std::string_view kEnvelopeClose = "</T100020160A0000>";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBridgeFolder = "\\AEAT\\100\\";
// The tax identification of the software's developer that the filing
// program expects in the auxiliary record: the office's MMEMNIFDES setting,
// this one when the setting is missing or blank.
constexpr std::string_view kDeveloperTaxId = "B00000000";
constexpr int kTaxIdWidth = 9;
constexpr int kFamilyArea = 5;
constexpr int kListArea = 10;
constexpr int kMessageRow = 23;
constexpr int kMessageCol = 4;
constexpr int kListWidth = 22;

// The fixed record that follows the envelope: the format version and the
// developer's identification at fixed offsets, 311 characters in all.
std::string developer_tax_id(const Session& s) {
  const std::string set = alltrim(setting_text(s, "MMEMNIFDES"));
  return padr(set.empty() ? std::string(kDeveloperTaxId) : set, kTaxIdWidth);
}

std::string auxiliary_record(const Session& s) {
  return "<AUX>" + space(70) + "1.00" + space(4) + developer_tax_id(s) + space(213) + "</AUX>";
}

void show(Session& s, std::string_view text) {
  shell_clear_prompt(s);
  s.con.write(kMessageRow, kMessageCol, text);
}

bool refuse(Session& s, std::string_view text) {
  show(s, text.substr(0, 78 - kMessageCol));
  return false;
}

// A failure of the table engine: its Spanish message, the detail kept for
// the standard error.
bool refuse(Session& s, const table::Status& st) {
  s.run_end.details.push_back(st.message());
  return refuse(s, records_ui::failure_text(st.message()));
}

std::string two_digits(int n) { return padl(std::to_string(n), 2, '0'); }

void note_missing(Session& s, const std::string& name) {
  for (const std::string& known : s.bridge_missing_pages)
    if (known == name) return;
  s.bridge_missing_pages.push_back(name);
}

// Only names this writer gives are erased, so a row of the list that was
// edited by hand can never take another file with it.
bool erase_previous_files(Session& s, table::Area& list) {
  for (table::Status st = list.go_top(); st && !list.eof(); st = list.skip()) {
    std::string listed = list.text("TEXTO");
    std::string_view folder = std::string_view(listed).substr(0, kBridgeFolder.size());
    std::string name = substr(listed, static_cast<int>(kBridgeFolder.size()) + 1, 12);
    if (folder != kBridgeFolder || !is_income_file_name(name)) continue;
    std::string error;
    if (!files::erase(files::drive_root_path(s.data_dir, listed), &error))
      return refuse(s, "NO SE PUEDE BORRAR " + listed + ": " + error);
  }
  table::Status st = list.zap();
  return st ? true : refuse(s, st);
}

}  // namespace

bool begin_income_batch(Session& s) {
  std::error_code ec;
  fs::create_directories(files::drive_root_path(s.data_dir, kBridgeFolder), ec);
  if (ec) return refuse(s, "NO SE PUEDE CREAR LA CARPETA \\AEAT\\100\\: " + ec.message());
  if (!files::file_exists(files::resolve(s.data_dir, "INTERREN.DBF"))) {
    table::Status st = table::create_table(s.data_dir, "INTERREN", {{"TEXTO", 'C', kListWidth}}, s.areas->clock());
    if (!st) return refuse(s, st);
  }
  table::Area& list = s.areas->area(kListArea);
  list.close();
  table::Status st = list.use_exclusive("INTERREN");
  if (!st) return refuse(s, st);
  return s.M_COPIA == "+" ? erase_previous_files(s, list) : true;
}

namespace {

bool add_to_list(Session& s) {
  table::Area& list = s.areas->area(kListArea);
  table::Status st = list.append_blank();
  if (st) st = list.put("TEXTO", Value::text(s.M_DISCO));
  return st ? true : refuse(s, st);
}

std::string close_tag(int n) { return "</T100" + two_digits(n) + "000>"; }

// A field that did not fit fails the page it is on, whatever the page
// function made of F_IMPR's answer.
bool write_sheet(Session& s, IncomePageFunction page) {
  std::string_view code = s.MPAGINA;
  bool first_only_blank = s.MPAGACTU == 1 || code == "19";
  if (!write_raw(s, "<T100") || !write_raw(s, two_digits(income_open_tag(code, s.result_community)) + "000>") ||
      !F_IMPR(s, text(first_only_blank ? " " : "C", 1)))
    return false;
  bool written = page(s);
  s.areas->select(kFamilyArea);
  if (!written || s.bridge_misfit) return false;
  int close = income_close_tag(code);
  return close == 0 || write_raw(s, close_tag(close));
}

// Every sheet of one page; the page function may raise MPAGCOMP on the
// first, and lowering it to 0 still leaves that one.
bool write_page(Session& s, std::string_view code, const PageLookup& lookup) {
  s.MPAGINA = std::string(code);
  s.MPROCE = income_page_name(code, s.MCLASE.front());
  IncomePageFunction page = lookup(s.MPROCE);
  if (page == nullptr) {
    note_missing(s, s.MPROCE);
    return true;
  }
  s.MPAGCOMP = 1;
  s.MPAGACTU = 1;
  do {
    if (!write_sheet(s, page)) return false;
    ++s.MPAGACTU;
  } while (s.MPAGACTU <= s.MPAGCOMP);
  return true;
}

bool page_needed(const Session& s, std::string_view code) {
  if (code.front() == 'D') return true;
  int n = std::stoi(std::string(code));
  return s.A_PAGINA[n] != Decimal(0);
}

bool write_lines(Session& s, const PageLookup& lookup) {
  if (!write_raw(s, kEnvelopeOpen) || !write_raw(s, auxiliary_record(s))) return false;
  for (std::size_t at = 0; at + 2 <= s.MMENUCONT.size(); at += 2) {
    std::string_view code = std::string_view(s.MMENUCONT).substr(at, 2);
    if (page_needed(s, code) && !write_page(s, code, lookup)) return false;
  }
  return write_raw(s, kEnvelopeClose) && write_raw(s, kLineEnd);
}

std::string failure_text(const Session& s) {
  if (const auto& m = s.bridge_misfit)
    return "NO CABE EN PAGINA " + alltrim(s.MPAGINA) + ", CAMPO EN " + std::to_string(m->col) + " DE " +
           std::to_string(m->width) + ": " + m->value;
  const std::string& error = s.bridge_printer.error();
  return "NO SE PUDO ESCRIBIR " + s.M_DISCO + (error.empty() ? "" : ": " + error);
}

// The file is written whole or not at all: a refused one is removed, so an
// incomplete file never reaches the filing program.
bool write_file(Session& s, const PageLookup& lookup) {
  fs::path path = files::drive_root_path(s.data_dir, s.M_DISCO);
  show(s, "PREPARANDO -> " + s.M_DISCO);
  if (!s.bridge_printer.redirect(path)) return refuse(s, failure_text(s));
  start_line(s);
  bool written = write_lines(s, lookup);
  written = s.bridge_printer.close() && written;
  if (written) return true;
  std::string text = failure_text(s);
  files::erase(path);
  return refuse(s, text);
}

bool write_declaration(Session& s, const PageLookup& lookup) {
  bool list_open = s.areas->area(kListArea).used();
  if (s.MCANTIDEC == 0 && !list_open && !begin_income_batch(s)) return false;
  s.areas->select(kFamilyArea);
  if (s.MCLASE == "S") s.MCLASE = "O";
  s.MMENUCONT = std::string(kIncomePageList);
  s.M_DISCO = income_file_dos_path(static_cast<int>(s.MNUMERO.as_number().to_long()), s.MDECLAR.as_text());
  return write_file(s, lookup) && add_to_list(s);
}

}  // namespace

void end_income_batch(Session& s) { s.areas->area(kListArea).close(); }

bool write_income_file(Session& s, const PageLookup& lookup) {
  shell_clear_prompt(s);
  bool written = write_declaration(s, lookup);
  if (s.MCANTIDEC >= s.MCANTIDAD - 1) end_income_batch(s);
  s.areas->select(kFamilyArea);
  return written;
}

}  // namespace tv::bridge

namespace tv {

bool F_FICHEREN(Session& s) { return bridge::write_income_file(s, find_income_page); }

}  // namespace tv
