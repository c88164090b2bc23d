// The year roll-over: the families of last year's folder with their cover
// data, and its wealth items, bank accounts and real-estate elements, as
// this year's tables, with every state and stored result reset.
//
// Last year's tables are checked before anything is written: one of another
// structure is refused. The new tables, their indexes and RENTEXTO with the
// new family counter are then built under names of their own while this
// year's stay where they are; only when all are complete are they renamed
// into place, this year's tables kept as backups, through a journal of the
// renames (files::run_renames): a failure puts back what was renamed, and
// a program killed half-way is settled by the next start, so the tables are
// always all of one year.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/admin.h"
#include "admin/maintenance.h"
#include "platform/files/files.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::admin {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kListaLast = kLastYearLista;
constexpr std::string_view kRentaLast = kLastYearRenta;
// The new tables while they are filled.
constexpr std::string_view kListaNew = "LISTA16.NEW";
constexpr std::string_view kRentaNew = "RENTA16.NEW";
constexpr std::string_view kTextoNew = "RENTEXTO.NEW";
// This year's tables once replaced, AN1 the newest.
constexpr std::array<std::string_view, 3> kListaBackups = {"LISTA16.AN1", "LISTA16.AN2", "LISTA16.AN3"};
constexpr std::array<std::string_view, 3> kRentaBackups = {"RENTA16.AN1", "RENTA16.AN2", "RENTA16.AN3"};

// An index of a swapped table: its name, the name it is built under beside
// the new table, and the name the old one waits under until the swap is
// done.
struct NewIndex {
  std::string_view file, key, building, aside;
};
constexpr NewIndex kListaIndexes[] = {{kListaIndex, kListaKey, "LISTA16.NNX", "LISTA16.NDV"}};
constexpr NewIndex kRentaNewIndexes[] = {
    {kRentaIndexes[0].file, kRentaIndexes[0].key, "RENTA16.NNX", "RENTA16.NDV"},
    {kRentaIndexes[1].file, kRentaIndexes[1].key, "IMPRE16.NNX", "IMPRE16.NDV"},
    {kRentaIndexes[2].file, kRentaIndexes[2].key, "PATRI16.NNX", "PATRI16.NDV"},
};
constexpr NewIndex kTextoIndexes[] = {{kTextoIndex, kTextoKey, "RENTEXTO.NNX", "RENTEXTO.NDV"}};

// A table the roll-over replaces: the new one filled beside it, where this
// year's goes (its backups, none for RENTEXTO), and where the oldest backup
// (or RENTEXTO itself) waits until the swap is done.
struct Swap {
  std::string_view table, filled;
  std::span<const std::string_view> backups;
  std::string_view oldest_aside;
  std::span<const NewIndex> indexes;
};
const Swap kSwaps[] = {
    {kListaTable, kListaNew, kListaBackups, "LISTA16.AN4", kListaIndexes},
    {kRentaTable, kRentaNew, kRentaBackups, "RENTA16.AN4", kRentaNewIndexes},
    {kTextoTable, kTextoNew, {}, "RENTEXTO.ANT", kTextoIndexes},
};
constexpr std::string_view kMarkerNeg = "RENPUENT.NEG";
constexpr std::string_view kMarkerPos = "RENPUENT.POS";

// Work areas of the new tables while they are filled, once every resident
// table is closed.
constexpr int kAreaNew = kAreaLista;
// Records appended to a new table in one change.
constexpr std::size_t kBatch = 4096;

// The stored results of a family or a return, all reset to 0.
constexpr std::string_view kResultsZeroed[] = {
    "CUOTA",    "BASEREN",  "BASEGEN",  "GANAGEN",  "REDULIM",  "REDULIQ",   "GANAESP",   "BASEESP",
    "ANUHIJOS", "RETENCION", "PENSIEXE", "TIPOMED",  "CUOTAREN", "CUOTAEFE",  "CUOTALIQ",  "CUOTAEXT",
    "BASEEXT",  "BASEPAT",  "BASENO",   "BASECEU",  "CUOTAPAT", "NUMERICO",  "PATGENER",  "PATDIVIR",
    "PATCUOTR", "BIENCAT",  "BIENVAL",  "IMPOPAT",  "BIENEXTR", "BASAHORRO", "CUOAHORRO",
};

Outcome failure(std::string message, std::string detail) { return {false, std::move(message), std::move(detail)}; }

Outcome table_failure(std::string_view what, const table::Status& st) {
  return failure("¡ NO SE PUEDE "_cp + std::string(what) + " !", st.message());
}

Value zero_of(const table::Field& f) { return Value::number(0, f.length, f.decimals); }

// The value of a field that is not carried as it was, or nothing for one
// that is.
using Reset = std::optional<Value> (*)(Session&, const table::Area& from, const table::Field& to);
// Whether `reset` may give a field of the new table a value of its own:
// asked once per field, not once per record.
using Resets = bool (*)(std::string_view name);

// A field of the new table, where last year's table holds it (0: not there,
// or of another type, so the new record keeps it blank), and whether its
// value may be reset.
struct Pair {
  const table::Field* to;
  int from;
  bool reset;
};

std::vector<Pair> pairs_by_name(const table::Area& from, const table::Area& to, Resets resets) {
  std::vector<Pair> pairs;
  for (const table::Field& f : to.schema().fields) {
    int pos = from.field_pos(f.name);
    if (pos > 0 && from.schema().fields[static_cast<std::size_t>(pos - 1)].type != f.type) pos = 0;
    pairs.push_back({&f, pos, resets(f.name)});
  }
  return pairs;
}

// One record of the new table: last year's values by name, with `reset`
// giving the value of a field that is not carried as it was.
std::vector<table::FieldValue> record_of(Session& s, const table::Area& from, const std::vector<Pair>& pairs,
                                         Reset reset) {
  std::vector<table::FieldValue> values;
  values.reserve(pairs.size());
  for (const Pair& p : pairs) {
    std::optional<Value> v;
    if (p.reset) v = reset(s, from, *p.to);
    if (v) {
      values.emplace_back(p.to->name, std::move(*v));
    } else if (p.from > 0) {
      values.emplace_back(p.to->name, from.get(p.from));
    }
  }
  return values;
}

// The states and results of every family and person record.
std::optional<Value> family_reset(Session& s, const table::Area&, const table::Field& f) {
  const std::string_view n = f.name;
  if (n == "PERIODO") return Value::date(s.MRENPERFIN);
  if (n == "DIAS") return Value::number(s.MRENPERFIN.julian() - s.MRENPERINI.julian(), f.length, 0);
  if (n == "ELEDECLAR") return Value::text(std::string(state::kIncomeNotActivated));
  if (n == "RENIMPRES") return Value::text(std::string(state::kPrintNotMarked));
  if (n == "PATIMPRES") return Value::text(std::string(state::kWealthNotActivated));
  if (n == "REVISADO") return Value::text(" ");
  if (n == "CARACTER") return Value::text(std::string(state::kFree));
  for (std::string_view zeroed : kResultsZeroed)
    if (n == zeroed) return zero_of(f);
  return std::nullopt;
}

bool family_resets(std::string_view n) {
  for (std::string_view r : {"PERIODO", "DIAS", "ELEDECLAR", "RENIMPRES", "PATIMPRES", "REVISADO", "CARACTER"})
    if (n == r) return true;
  for (std::string_view zeroed : kResultsZeroed)
    if (n == zeroed) return true;
  return false;
}

// Amount n of an element, from its field name "VALORn" (0 for any other).
int amount_number(std::string_view name) {
  if (!name.starts_with("VALOR") || name.size() == 5) return 0;
  int n = 0;
  for (char c : name.substr(5)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool real_estate(const table::Area& from) { return from.text_view(from.field_pos("APARTADO")) == "B "; }

// Real estate keeps its text and amounts 2 to 7, 20 and 21 (the cadastral
// data of the property); every other amount of 1 to 30 starts at 0. The
// wealth value becomes last year's value; an item carried by an element of
// another section becomes a free wealth item.
std::optional<Value> element_reset(Session&, const table::Area& from, const table::Field& f) {
  const std::string_view n = f.name;
  if (n == "APARTADO") return Value::text(real_estate(from) ? "B " : "  ");
  if (n == "VALORANT") return Value::number(from.number("VALOR"), f.length, f.decimals);
  if (n == "VALOR") return zero_of(f);
  const int k = amount_number(n);
  if (k < 1 || k > 30) return std::nullopt;
  const bool kept = real_estate(from) && ((k >= 2 && k <= 7) || k == 20 || k == 21);
  return kept ? std::nullopt : std::optional<Value>(zero_of(f));
}

bool element_resets(std::string_view n) {
  const int k = amount_number(n);
  return n == "APARTADO" || n == "VALORANT" || n == "VALOR" || (k >= 1 && k <= 30);
}

// What of last year's elements is carried: wealth items with a value (not
// invoice lines), bank accounts and real-estate elements.
bool carried_element(const table::Area& from) {
  const std::string clave = from.text("CLAVE");
  if (clave == kBankAccount || real_estate(from)) return true;
  return !is_blank(clave) && clave != kInvoiceLine && clave != kInvoiceTerms && !from.number("VALOR").is_zero();
}

bool every_record(const table::Area&) { return true; }

// What a table of last year must hold for the roll-over to read it: the
// keys and the fields the roll-over decides by. A field of this year's table
// that last year's holds under the same name must also be of the same type,
// or it would be carried blank.
struct Needed {
  std::string_view name;
  char type;
};
constexpr Needed kFamilyNeeds[] = {{"RENTANUM", 'N'}, {"DECLANUM", 'N'}, {"DECLANOM", 'C'}};
constexpr Needed kElementNeeds[] = {{"RENTANUM", 'N'}, {"DECLANUM", 'N'}, {"APARTADO", 'C'}, {"ELEMENTO", 'N'},
                                    {"CLAVE", 'C'},    {"TEXTO", 'C'},    {"VALOR", 'N'}};

// Why last year's table `from` cannot be read as this year's `to`, or
// empty when it can.
std::string structure_fault(const table::Area& from, const table::Area& to, std::span<const Needed> needs) {
  for (const Needed& n : needs) {
    const int pos = from.field_pos(n.name);
    if (pos == 0) return "no field " + std::string(n.name);
    if (from.schema().fields[static_cast<std::size_t>(pos - 1)].type != n.type)
      return "field " + std::string(n.name) + " is not of type " + std::string(1, n.type);
  }
  for (const table::Field& f : to.schema().fields) {
    const int pos = from.field_pos(f.name);
    if (pos > 0 && from.schema().fields[static_cast<std::size_t>(pos - 1)].type != f.type)
      return "field " + f.name + " is not of type " + std::string(1, f.type);
  }
  return {};
}

// Refused, before anything is written, when either table of last year is
// not one the roll-over can read.
Outcome check_last_year(Session& s, const fs::path& folder) {
  struct Check {
    std::string_view last, model, what;
    std::span<const Needed> needs;
  };
  const Check checks[] = {{kListaLast, kListaTable, "DE FAMILIAS", kFamilyNeeds},
                          {kRentaLast, kRentaTable, "DE DATOS", kElementNeeds}};
  table::WorkAreas last(folder, s.areas->clock());
  table::WorkAreas here(s.data_dir, s.areas->clock());
  for (const Check& c : checks) {
    table::Area& from = last.area(1);
    if (table::Status st = from.use_shared(c.last); !st)
      return failure("¡ NO SE PUEDE LEER "_cp + std::string(c.last) + " DEL AÑO ANTERIOR !"_cp, st.message());
    table::Area& to = here.area(1);
    if (table::Status st = to.use_shared(c.model); !st) return table_failure("ABRIR "_cp + std::string(c.model), st);
    const std::string fault = structure_fault(from, to, c.needs);
    if (!fault.empty())
      return failure("¡ "_cp + std::string(c.last) + " NO ES UNA TABLA " + std::string(c.what) +
                         " DE 2015: NO SE CAMBIA NADA !",
                     folder.string() + "/" + std::string(c.last) + ": " + fault);
  }
  return {};
}

// Fills the new table `target` (made with the structure of `model`, this
// year's table) from last year's `source`, and builds its indexes under
// their new names. `highest` gets the highest family number carried.
Outcome fill(Session& s, const fs::path& folder, std::string_view source, std::string_view model,
             std::string_view target, bool (*carried)(const table::Area&), Reset reset, Resets resets,
             std::span<const NewIndex> indexes, long& highest) {
  table::Area& to = s.areas->area(kAreaNew);
  table::Status st = to.use_shared(model);
  if (st) st = to.copy_structure(target);
  to.close();
  if (!st) return table_failure("PREPARAR "_cp + std::string(target), st);
  if (st = to.use_exclusive(target); !st) return table_failure("ABRIR "_cp + std::string(target), st);

  table::WorkAreas last(folder, s.areas->clock());
  table::Area& from = last.area(1);
  if (st = from.use_shared(source); !st) {
    to.close();
    return failure("¡ NO SE PUEDE LEER "_cp + std::string(source) + " DEL AÑO ANTERIOR !"_cp, st.message());
  }
  const std::vector<Pair> pairs = pairs_by_name(from, to, resets);
  const int number = from.field_pos("RENTANUM");
  std::vector<std::vector<table::FieldValue>> batch;
  batch.reserve(kBatch);
  const std::uint64_t invalid = from.invalid_reads();
  for (st = from.go_top(); st && !from.eof(); st = from.skip()) {
    if (!carried(from)) continue;
    highest = std::max<long>(highest, static_cast<long>(from.number(number).to_long()));
    batch.push_back(record_of(s, from, pairs, reset));
    if (batch.size() == kBatch) {
      if (st = to.append_records(batch); !st) break;
      batch.clear();
    }
  }
  if (st && !batch.empty()) st = to.append_records(batch);
  if (st && from.invalid_reads() != invalid) {
    st = table::Status::error(std::string(source) + ": damaged field " +
                              from.schema().fields[static_cast<std::size_t>(from.last_invalid_field() - 1)].name);
  }
  for (const NewIndex& ix : indexes)
    if (st) st = to.create_index(ix.building, ix.key);
  if (st) st = to.commit();
  from.close();
  to.close();
  if (!st) return failure("¡ NO SE PUEDE PASAR "_cp + std::string(source) + " !", st.message());
  return {};
}

// This year's RENTEXTO with the family-number counter of record 1 set to
// the highest family carried, so that the next new family follows it; it
// takes the old one's place with the tables, and its index is built anew.
Outcome fill_texto(Session& s, long highest) {
  std::string error;
  if (!files::copy(data_file(s, kTextoTable), s.data_dir / kTextoNew, false, &error))
    return failure("¡ NO SE PUEDE PREPARAR "_cp + std::string(kTextoNew) + " !", error);
  table::Area& texto = s.areas->area(kAreaNew);
  table::Status st = texto.use_exclusive(kTextoNew);
  if (st) st = texto.go(kCounterRecord);
  if (st) {
    std::string text = padr(texto.text("TEXTO"), kCounterColumn + kCounterWidth - 1);
    text.replace(kCounterColumn - 1, kCounterWidth, padl(std::to_string(highest), kCounterWidth));
    st = texto.put("TEXTO", Value::text(text));
  }
  if (st) st = texto.create_index(kTextoIndexes[0].building, kTextoIndexes[0].key);
  if (st) st = texto.commit();
  texto.close();
  if (!st) return table_failure("ESCRIBIR EL CONTADOR DE FAMILIAS", st);
  return {};
}

bool exists(Session& s, std::string_view name) { return files::file_exists(data_file(s, name)); }

// The renames that put the new year in place, in order, and the files they
// set aside that go once all are done. For each table: its indexes aside,
// the backups one place older (the oldest aside), the table to its newest
// backup, the new table and its new indexes in place. RENTEXTO and its
// index are swapped without a backup; the marker RENPUENT.NEG becomes
// RENPUENT.POS with them.
void plan_swap(Session& s, std::vector<files::Rename>& renames, std::vector<std::string>& aside) {
  auto rename = [&](std::string_view from, std::string_view to) {
    renames.push_back({data_file(s, from).filename().string(), std::string(to)});
  };
  auto set_aside = [&](std::string_view from, std::string_view to) {
    if (!exists(s, from)) return;
    rename(from, to);
    aside.emplace_back(to);
  };
  for (const Swap& t : kSwaps) {
    for (const NewIndex& ix : t.indexes) set_aside(ix.file, ix.aside);
    if (!t.backups.empty()) {
      set_aside(t.backups[2], t.oldest_aside);
      for (std::size_t k = 2; k > 0; --k)
        if (exists(s, t.backups[k - 1])) rename(t.backups[k - 1], t.backups[k]);
      rename(t.table, t.backups[0]);
    } else {
      set_aside(t.table, t.oldest_aside);
    }
    rename(t.filled, t.table);
    for (const NewIndex& ix : t.indexes) rename(ix.building, ix.file);
  }
  if (!exists(s, kMarkerPos) && exists(s, kMarkerNeg)) rename(kMarkerNeg, kMarkerPos);
}

Outcome swap_tables(Session& s) {
  std::vector<files::Rename> renames;
  std::vector<std::string> aside;
  plan_swap(s, renames, aside);
  std::string error;
  if (!files::run_renames(s.data_dir, kRollOverJournal, renames, aside, &error))
    return failure("¡ NO SE PUEDEN CAMBIAR LAS TABLAS: NO SE CAMBIA NADA !"_cp, error);
  return {};
}

// What an earlier roll-over killed half-way left: its renames settled, its
// new files gone.
Outcome clear_earlier(Session& s) {
  std::string error;
  if (!files::recover_renames(s.data_dir, kRollOverJournal, &error))
    return failure("¡ NO SE PUEDE TERMINAR LA RECUPERACIÓN DE 2015 QUE QUEDÓ A MEDIAS !"_cp, error);
  for (std::string_view name : kRollOverScratch)
    if (!files::erase(s.data_dir / name, &error)) return failure("¡ NO SE PUEDE BORRAR "_cp + std::string(name) + " !", error);
  return {};
}

void drop_new_files(Session& s) {
  for (std::string_view name : kRollOverScratch) files::erase(s.data_dir / name);
}

}  // namespace

bool valid_folder_name(std::string_view folder) { return files::is_plain_component(folder); }

Outcome roll_over(Session& s, std::string_view folder) {
  if (!valid_folder_name(folder)) return failure(" ¡ NOMBRE NO VALIDO !"_cp, "folder name " + std::string(folder));
  const fs::path last = files::drive_root_path(s.data_dir, "\\" + std::string(folder));
  if (Outcome r = check_last_year(s, last); !r.ok) return r;
  s.areas->close_all();
  Outcome r = clear_earlier(s);
  long highest = 0;
  if (r.ok)
    r = fill(s, last, kListaLast, kListaTable, kListaNew, every_record, family_reset, family_resets, kListaIndexes,
             highest);
  long unused = 0;
  if (r.ok)
    r = fill(s, last, kRentaLast, kRentaTable, kRentaNew, carried_element, element_reset, element_resets,
             kRentaNewIndexes, unused);
  if (r.ok) r = fill_texto(s, highest);
  if (r.ok) r = swap_tables(s);
  drop_new_files(s);
  const PrepareOutcome opened = open_resident_tables(s);
  if (!opened.ok) return r.ok ? failure(opened.message, opened.detail) : r;
  if (!r.ok) return r;
  if (!setting_on(s, "MMEMDOS")) s.areas->commit_all();
  return {};
}

void option_rollover(Session& s) {
  F_CENTRA(s, 3, 1, 78, " 5.2.- RECUPERAR CABECERAS DE 2015 ");
  show_warning(s, {{7, "¡ ATENCION ! con esta opción se borrarán"_cp},
                   {8, "             todas las Declaraciones ya"},
                   {9, "             introducidas de 2016 y se"},
                   {10, "             añadirán los datos de cabe-"_cp},
                   {11, "             cera de las de 2015."},
                   {12, "             Se añadiran también los da-"_cp},
                   {13, "             tos de Ref.Catastrales."},
                   {15, "IMPORTANTE : Indique el directorio donde"},
                   {16, "             se encuentren los ficheros"},
                   {17, "             \"LISTA15.DBF\" y \"RENTA15.DBF\"."}});
  shell_beep(s);
  s.MMENSAJE.clear();
  Value folder = Value::text(padr(substr(setting_text(s, "MMEMDIRANT"), 1, 8), 8));
  shell_clear_prompt(s);
  s.con.write(23, 4, "¿ DIRECTORIO ? [        ]  [        ] Salir"_cp);
  F_GET(s, 23, 20, folder, "MNUEVODIR", "!!!!!!!!", {}, {});
  s.engine.read();
  const std::string name = alltrim(folder.as_text());
  if (name.empty()) return;
  shell_clear_prompt(s);
  if (!valid_folder_name(name)) return tell(s, " ¡ NOMBRE NO VALIDO !"_cp);
  const fs::path dir = files::drive_root_path(s.data_dir, "\\" + name);
  if (!files::file_exists(files::resolve(dir, kListaLast)) || !files::file_exists(files::resolve(dir, kRentaLast))) {
    shell_beep(s);
    return tell(s, "¡ NO ESTAN LOS FICHEROS EN EL DIRECTORIO \\"_cp + name + "!");
  }
  s.con.clear_box(15, 17, 18, 78);
  s.con.write(15, 17, "IMPORTANTE : Los datos se recuperarán de"_cp);
  s.con.write(16, 17, "             los ficheros de 2015 :");
  s.con.write(17, 17, space(13) + "\"\\" + name + "\\LISTA15.DBF\" y    ");
  s.con.write(18, 17, space(13) + "\"\\" + name + "\\RENTA15.DBF\".    ");
  if (!confirm_continue(s)) return;
  s.con.refresh();
  const Outcome r = roll_over(s, name);
  if (!r.ok) {
    s.run_end.details.push_back(r.detail);
    return tell(s, r.message);
  }
  s.mem.set("MMEMDIRANT", Value::text(padr(name, 8)));
  shell_save_settings(s);
}

}  // namespace tv::admin
