// The configuration: the MMEM* variables, given their built-in values,
// restored from RENMEMOR.MEM over them and saved back whole.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/launch/launch.h"
#include "platform/text/text.h"
#include "shell/records.h"
#include "shell/records_ui.h"
#include "shell/shell.h"

namespace tv {

namespace {

using Settings = std::vector<std::pair<std::string_view, Value>>;

// The settings that have a value before RENMEMOR.MEM is read.
const Settings& built_in_defaults() {
  static const Settings defaults = {
      {"MMEMCOLOR", Value::text("-")},
      {"MMEMDOS", Value::text("+")},
      {"MMEMIMPRE", Value::text("+")},
      {"MMEMIMPWIN", Value::text("+")},
      // The outside viewer; the program runs it without a shell.
      {"MMEMDIRWIN", Value::text(padr(std::string(kDefaultViewer), 39))},
      {"MMEMHACI", Value::text(" ")},
      {"MMEMFACTUR", Value::text("-")},
      {"MMEMREFER", Value::text("+")},
      {"MMEMSOLO1", Value::text("-")},
      {"MMEMCOPIA", Value::text("-")},
      {"MMEMLENGU", Value::text("E")},
  };
  return defaults;
}

// The settings whose value comes only from the file, each with the empty
// value of its type and width. A file that lacks one leaves this value, so
// that every screen bound to the setting still finds it.
const Settings& file_only_settings() {
  static const Settings settings = {
      {"MMEMAVISO", Value::text("")},
      {"MMEMCONFIR", Value::text(" ")},
      {"MMEMCURSOR", Value::number(0, 1, 0)},
      {"MMEMPAGINA", Value::number(0, 2, 0)},
      {"MMEMDISTRI", Value::text(space(38))},
      {"MMEMLINEA1", Value::text(space(30))},
      {"MMEMLINEA2", Value::text(space(30))},
      {"MMEMLINEA3", Value::text(space(30))},
      {"MMEMLINEA4", Value::text(space(30))},
      {"MMEMLINEA5", Value::text(space(30))},
      {"MMEMLINEA6", Value::text(space(30))},
      {"MMEMLUGAR", Value::text(space(30))},
      {"MMEMCABFAC", Value::text(" ")},
      {"MMEMCABE", Value::text(" ")},
      {"MMEMIVA", Value::number(0, 2, 0)},
      {"MMEMRET", Value::number(0, 2, 0)},
      {"MMEMNUMERO", Value::number(0, 4, 0)},
      {"MMEMFECHA", Value::date(Date())},
  };
  return settings;
}

constexpr std::string_view kMemFile = "RENMEMOR.MEM";
constexpr std::string_view kShippedMemFile = "RENMEMOR.RES";

// On the first run the shipped file becomes the configuration: moved, so
// that it is never restored again over settings the office changed.
MemFileResult restore_file(Session& s) {
  const std::filesystem::path mem = data_file(s, kMemFile);
  if (!files::file_exists(mem)) {
    const std::filesystem::path shipped = data_file(s, kShippedMemFile);
    if (!files::file_exists(shipped)) {
      return {MemFileStatus::Missing, "¡ FALTA RENMEMOR.MEM: REPÓNGALO DE SU COPIA O COPIE RENMEMOR.RES !"_cp,
              mem.string() + ": missing, and no " + shipped.string()};
    }
    std::string error;
    if (!files::move_noreplace(shipped, s.data_dir / kMemFile, &error)) {
      return {MemFileStatus::Unreadable, "¡ NO SE PUEDE PASAR RENMEMOR.RES A RENMEMOR.MEM !"_cp, error};
    }
  }
  return s.mem.restore(data_file(s, kMemFile));
}

}  // namespace

std::string setting_text(const Session& s, std::string_view name) {
  const Value* v = s.mem.find(name);
  return v && v->is_text() ? v->as_text() : std::string();
}

Decimal setting_number(const Session& s, std::string_view name) {
  const Value* v = s.mem.find(name);
  return v && v->is_number() ? v->as_number() : Decimal();
}

bool setting_on(const Session& s, std::string_view name) { return setting_text(s, name) == "+"; }

bool shell_configure(Session& s) {
  for (const auto& [name, value] : built_in_defaults()) s.mem.set(name, value);
  MemFileResult r = restore_file(s);
  if (!r.ok()) {
    shell_fail(s, r.message, r.detail);
    return false;
  }
  for (const auto& [name, empty] : file_only_settings()) {
    if (!s.mem.exists(name)) s.mem.set(name, empty);
  }
  s.mem.set("MMEMDIRANT", Value::text(padr("RENTA15", 8)));
  s.engine.set_confirm(setting_on(s, "MMEMCONFIR"));
  s.console_forced.clear();
  if (!s.con.has_color()) {
    s.console_forced.emplace_back("MMEMCOLOR", s.mem.get("MMEMCOLOR"));
    s.mem.set("MMEMCOLOR", Value::text("-"));
  }
  shell_normal_color(s);
  return true;
}

bool shell_save_settings(Session& s) {
  // What this console forced stays out of the office's file.
  MemStore office = s.mem;
  for (const auto& [name, value] : s.console_forced) office.set(name, value);
  MemFileResult r = office.save(data_file(s, kMemFile), "MMEM*");
  if (r.ok()) return true;
  s.run_end.details.push_back(r.detail);
  records_ui::show_and_wait(s, r.message);
  return false;
}

}  // namespace tv
