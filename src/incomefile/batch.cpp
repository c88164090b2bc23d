// The batch writer that the income and the wealth return files share: the
// folder of the batch under the drive root, its list table, the files of
// the previous batch, the auxiliary record, the page walk and the file
// written whole or not at all.
#include <filesystem>
#include <string>
#include <system_error>

#include "incomefile/incomefile.h"
#include "platform/files/files.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::bridge {

namespace fs = std::filesystem;

namespace {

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

std::string developer_tax_id(const Session& s) {
  const std::string set = alltrim(setting_text(s, "MMEMNIFDES"));
  return padr(set.empty() ? std::string(kDeveloperTaxId) : set, kTaxIdWidth);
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

// Only names this writer gives are erased, so a row of the list that was
// edited by hand can never take another file with it. A listed file that is
// no longer there is passed over (files::erase takes a missing file as
// erased).
bool erase_previous_files(Session& s, const BatchKind& kind, table::Area& list) {
  for (table::Status st = list.go_top(); st && !list.eof(); st = list.skip()) {
    std::string listed = list.text("TEXTO");
    std::string_view folder = std::string_view(listed).substr(0, kind.folder.size());
    std::string name = substr(listed, static_cast<int>(kind.folder.size()) + 1, 12);
    if (folder != kind.folder || !kind.is_file_name(name)) continue;
    std::string error;
    if (!files::erase(files::drive_root_path(s.data_dir, listed), &error))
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

// Every sheet of one page; the page function may raise MPAGCOMP on the
// first, and lowering it to 0 still leaves that one.
bool write_page(Session& s, std::string_view code, const PageWalk& walk, const PageLookup& lookup) {
  s.MPAGINA = std::string(code);
  s.MPROCE = walk.function_name(s, code);
  IncomePageFunction page = lookup(s.MPROCE);
  if (page == nullptr) {
    note_missing(s, s.MPROCE);
    return true;
  }
  s.MPAGCOMP = 1;
  s.MPAGACTU = 1;
  do {
    if (!walk.sheet(s, code, page)) return false;
    ++s.MPAGACTU;
  } while (s.MPAGACTU <= s.MPAGCOMP);
  return true;
}

bool page_needed(const Session& s, std::string_view code, const PageWalk& walk) {
  if (code.front() == 'D') return true;
  return walk.flag(s, std::stoi(std::string(code))) != Decimal(0);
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
bool write_file(Session& s, const std::function<bool(Session&)>& lines) {
  fs::path path = files::drive_root_path(s.data_dir, s.M_DISCO);
  show(s, "PREPARANDO -> " + s.M_DISCO);
  if (!s.bridge_printer.redirect(path)) return refuse(s, failure_text(s));
  start_line(s);
  bool written = lines(s);
  written = s.bridge_printer.close() && written;
  if (written) return true;
  std::string text = failure_text(s);
  files::erase(path);
  return refuse(s, text);
}

bool write_declaration(Session& s, const BatchKind& kind, const std::function<void(Session&)>& prepare,
                       const std::function<bool(Session&)>& lines) {
  bool list_open = s.areas->area(kListArea).used();
  if (s.MCANTIDEC == 0 && !list_open && !begin_batch(s, kind)) return false;
  s.areas->select(kFamilyArea);
  prepare(s);
  return write_file(s, lines) && add_to_list(s);
}

}  // namespace

bool begin_batch(Session& s, const BatchKind& kind) {
  std::error_code ec;
  fs::create_directories(files::drive_root_path(s.data_dir, kind.folder), ec);
  if (ec) return refuse(s, "NO SE PUEDE CREAR LA CARPETA " + std::string(kind.folder) + ": " + ec.message());
  const std::string list_name(kind.list);
  if (!files::file_exists(files::resolve(s.data_dir, list_name + ".DBF"))) {
    table::Status st = table::create_table(s.data_dir, list_name, {{"TEXTO", 'C', kListWidth}}, s.areas->clock());
    if (!st) return refuse(s, st);
  }
  table::Area& list = s.areas->area(kListArea);
  list.close();
  table::Status st = list.use_exclusive(list_name);
  if (!st) return refuse(s, st);
  return s.M_COPIA == "+" ? erase_previous_files(s, kind, list) : true;
}

void end_batch(Session& s) { s.areas->area(kListArea).close(); }

std::string auxiliary_record(const Session& s, std::string_view language) {
  return "<AUX>" + space(30) + std::string(language) + space(39) + "1.00" + space(4) + developer_tax_id(s) +
         space(213) + "</AUX>";
}

bool write_pages(Session& s, const PageWalk& walk, const PageLookup& lookup) {
  for (std::size_t at = 0; at + 2 <= s.MMENUCONT.size(); at += 2) {
    std::string_view code = std::string_view(s.MMENUCONT).substr(at, 2);
    if (page_needed(s, code, walk) && !write_page(s, code, walk, lookup)) return false;
  }
  return true;
}

bool write_batch_file(Session& s, const BatchKind& kind, const std::function<void(Session&)>& prepare,
                      const std::function<bool(Session&)>& lines) {
  shell_clear_prompt(s);
  bool written = write_declaration(s, kind, prepare, lines);
  if (s.MCANTIDEC >= s.MCANTIDAD - 1) end_batch(s);
  s.areas->select(kFamilyArea);
  return written;
}

}  // namespace tv::bridge
