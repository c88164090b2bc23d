// F_FICHEPAT: the bridge file of one wealth declaration, and F_IMPP, the
// field writer of its pages.
#include <filesystem>
#include <string>
#include <system_error>

#include "incomefile/incomefile.h"
#include "platform/files/files.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/records.h"
#include "shell/records_ui.h"
#include "shell/session.h"
#include "shell/shell.h"
#include "wealthfile/wealthfile.h"

namespace tv {

namespace wealthfile {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEnvelopeOpen = "<T714020160A0000>";
constexpr std::string_view kEnvelopeClose = "</T714020160A0000>";
constexpr std::string_view kBridgeFolder = "\\AEAT\\714\\";
constexpr std::string_view kDeveloperTaxId = "B00000000";
constexpr int kTaxIdWidth = 9;
constexpr int kFamilyArea = 5;
constexpr int kListArea = 10;
constexpr int kMessageRow = 23;
constexpr int kMessageCol = 4;
constexpr int kListWidth = 22;
constexpr int kPageOneBlanks = 286;
constexpr int kPageBlanks = 300;

std::string developer_tax_id(const Session& s) {
  const std::string set = alltrim(setting_text(s, "MMEMNIFDES"));
  return padr(set.empty() ? std::string(kDeveloperTaxId) : set, kTaxIdWidth);
}

// The language of the return (configuration, "E" when unset).
std::string language(const Session& s) {
  const std::string set = alltrim(setting_text(s, "MMEMLENGU"));
  return set.empty() ? "E" : set.substr(0, 1);
}

// 311 characters: the language, the format version and the developer's
// identification at fixed offsets.
std::string auxiliary_record(const Session& s) {
  return "<AUX>" + space(30) + language(s) + space(39) + "1.00" + space(4) + developer_tax_id(s) + space(213) +
         "</AUX>";
}

void show(Session& s, std::string_view text) {
  shell_clear_prompt(s);
  s.con.write(kMessageRow, kMessageCol, text);
}

bool refuse(Session& s, std::string_view text) {
  show(s, text.substr(0, 78 - kMessageCol));
  return false;
}

bool refuse(Session& s, const table::Status& st) {
  s.run_end.details.push_back(st.message());
  return refuse(s, records_ui::failure_text(st.message()));
}

std::string two_digits(int n) { return padl(std::to_string(n), 2, '0'); }

bool erase_previous_files(Session& s, table::Area& list) {
  for (table::Status st = list.go_top(); st && !list.eof(); st = list.skip()) {
    std::string listed = list.text("TEXTO");
    std::string_view folder = std::string_view(listed).substr(0, kBridgeFolder.size());
    std::string name = substr(listed, static_cast<int>(kBridgeFolder.size()) + 1, 12);
    if (folder != kBridgeFolder || !is_wealth_file_name(name)) continue;
    std::string error;
    fs::path path = files::drive_root_path(s.data_dir, listed);
    if (files::file_exists(path) && !files::erase(path, &error))
      return refuse(s, "NO SE PUEDE BORRAR " + listed + ": " + error);
  }
  table::Status st = list.zap();
  return st ? true : refuse(s, st);
}

bool add_to_list(Session& s) {
  table::Area& list = s.areas->area(kListArea);
  table::Status st = list.append_blank();
  if (st) st = list.put("TEXTO", Value::text(s.M_DISCO));
  return st ? true : refuse(s, st);
}

void note_missing(Session& s, const std::string& name) {
  for (const std::string& known : s.bridge_missing_pages)
    if (known == name) return;
  s.bridge_missing_pages.push_back(name);
}

// The tag number of a page: its number, "11" for the payment document.
int tag_number(std::string_view code) { return code.front() == 'D' ? 11 : std::stoi(std::string(code)); }

// One sheet: open tag, marker (blank on the first sheet, "C" on later
// ones), the page's fields, the writer's blanks, close tag. A field that
// did not fit fails the page whatever the page function answered.
bool write_sheet(Session& s, std::string_view code, WealthPageFunction page) {
  const std::string tag = two_digits(tag_number(code)) + "000>";
  if (!bridge::write_raw(s, "<T714" + tag) || !F_IMPP(s, bridge::text(s.MPAGACTU == 1 ? " " : "C", 1)))
    return false;
  bool written = page(s);
  s.areas->select(kFamilyArea);
  if (!written || s.bridge_misfit) return false;
  return bridge::write_raw(s, space(code == "1 " ? kPageOneBlanks : kPageBlanks)) &&
         bridge::write_raw(s, "</T714" + tag);
}

bool write_page(Session& s, std::string_view code, const PageLookup& lookup) {
  s.MPAGINA = std::string(code);
  s.MPROCE = "IMPPA" + alltrim(code);
  WealthPageFunction page = lookup(s.MPROCE);
  if (page == nullptr) {
    note_missing(s, s.MPROCE);
    return true;
  }
  s.MPAGCOMP = 1;
  for (s.MPAGACTU = 1; s.MPAGACTU <= s.MPAGCOMP; ++s.MPAGACTU)
    if (!write_sheet(s, code, page)) return false;
  return true;
}

bool page_needed(const Session& s, std::string_view code) {
  if (code.front() == 'D') return true;
  int n = std::stoi(std::string(code));
  return s.patri.A_PAGINAPA[n] != Decimal(0);
}

bool write_lines(Session& s, const PageLookup& lookup) {
  if (!bridge::write_raw(s, kEnvelopeOpen) || !bridge::write_raw(s, auxiliary_record(s))) return false;
  for (std::size_t at = 0; at + 2 <= kWealthPageList.size(); at += 2) {
    std::string_view code = kWealthPageList.substr(at, 2);
    if (page_needed(s, code) && !write_page(s, code, lookup)) return false;
  }
  return bridge::write_raw(s, kEnvelopeClose);
}

std::string failure_text(const Session& s) {
  if (const auto& m = s.bridge_misfit)
    return "NO CABE EN PAGINA " + alltrim(s.MPAGINA) + ", CAMPO EN " + std::to_string(m->col) + " DE " +
           std::to_string(m->width) + ": " + m->value;
  const std::string& error = s.bridge_printer.error();
  return "NO SE PUDO ESCRIBIR " + s.M_DISCO + (error.empty() ? "" : ": " + error);
}

// Written whole or not at all: a refused file is removed.
bool write_file(Session& s, const PageLookup& lookup) {
  fs::path path = files::drive_root_path(s.data_dir, s.M_DISCO);
  show(s, "PREPARANDO -> " + s.M_DISCO);
  if (!s.bridge_printer.redirect(path)) return refuse(s, failure_text(s));
  bridge::start_line(s);
  bool written = write_lines(s, lookup);
  written = s.bridge_printer.close() && written;
  if (written) return true;
  std::string text = failure_text(s);
  files::erase(path);
  return refuse(s, text);
}

bool write_declaration(Session& s, const PageLookup& lookup) {
  bool list_open = s.areas->area(kListArea).used();
  if (s.MCANTIDEC == 0 && !list_open && !begin_wealth_batch(s)) return false;
  s.areas->select(kFamilyArea);
  s.MMENUCONT = std::string(kWealthPageList);
  s.M_DISCO = wealth_file_dos_path(static_cast<int>(s.MNUMERO.as_number().to_long()), s.MDECLAR.as_text());
  return write_file(s, lookup) && add_to_list(s);
}

}  // namespace

std::string wealth_file_dos_path(int family, std::string_view declaration) {
  return std::string(kBridgeFolder) + "714" + padl(std::to_string(family), 3, '0') + "_" + alltrim(declaration) +
         ".PAT";
}

bool is_wealth_file_name(std::string_view name) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return name.size() == 12 && name.substr(0, 3) == "714" && digit(name[3]) && digit(name[4]) && digit(name[5]) &&
         name[6] == '_' && digit(name[7]) && name.substr(8) == ".PAT";
}

bool is_file_mode(const Session& s) {
  const std::string& option = s.MOPCION.as_text();
  return (option == "4" || option == "5") && s.MMENUCONT != "H";
}

bool begin_wealth_batch(Session& s) {
  std::error_code ec;
  fs::create_directories(files::drive_root_path(s.data_dir, kBridgeFolder), ec);
  if (ec) return refuse(s, "NO SE PUEDE CREAR LA CARPETA \\AEAT\\714\\: " + ec.message());
  if (!files::file_exists(files::resolve(s.data_dir, "INTERPAT.DBF"))) {
    table::Status st = table::create_table(s.data_dir, "INTERPAT", {{"TEXTO", 'C', kListWidth}}, s.areas->clock());
    if (!st) return refuse(s, st);
  }
  table::Area& list = s.areas->area(kListArea);
  list.close();
  table::Status st = list.use_exclusive("INTERPAT");
  if (!st) return refuse(s, st);
  return s.M_COPIA == "+" ? erase_previous_files(s, list) : true;
}

void end_wealth_batch(Session& s) { s.areas->area(kListArea).close(); }

bool write_wealth_file(Session& s, const PageLookup& lookup) {
  shell_clear_prompt(s);
  bool written = write_declaration(s, lookup);
  if (s.MCANTIDEC >= s.MCANTIDAD - 1) end_wealth_batch(s);
  s.areas->select(kFamilyArea);
  return written;
}

namespace {

bool impp(Session& s, const bridge::Field& field) { return F_IMPP(s, field); }
bool raw(Session& s, std::string_view bytes) {
  return is_file_mode(s) && bridge::write_raw(s, bytes);
}
int column(const Session& s) { return s.MCOL; }

}  // namespace

const layout::Sink& wealth_sink() {
  static const layout::Sink sink{impp, raw, column};
  return sink;
}

}  // namespace wealthfile

bool F_IMPP(Session& s, const bridge::Field& field) {
  if (!wealthfile::is_file_mode(s)) return false;
  bridge::Encoded e = bridge::encode(field, s.date_format);
  if (!e.fits && !s.bridge_misfit)
    s.bridge_misfit = FieldMisfit{s.MCOL, field.width, field.number.to_string()};
  return bridge::write_raw(s, e.bytes) && e.fits;
}

bool F_FICHEPAT(Session& s) { return wealthfile::write_wealth_file(s, find_wealth_page); }

}  // namespace tv
