// Option 5.4, the configuration screen: the settings a user may change and
// the working date, applied to the running program at once and saved whole
// when the screen is accepted. It takes no lock and runs beside other users.
#include <string>
#include <string_view>

#include "admin/admin.h"
#include "admin/maintenance.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv::admin {

namespace {

constexpr int kLabelCol = 11;
constexpr int kFieldCol = 32;
constexpr std::string_view kBell = "\a";
constexpr std::string_view kSoloMarker = "RENSOLO1.POS";
constexpr std::string_view kSoloShipped = "RENSOLO1.NEG";

// The variables of the screen besides the settings in the store.
struct Screen {
  Value MSUENA;
};

Value& setting(Session& s, SettingName name, const Value& missing) {
  if (Value* v = s.mem.find(name)) return *v;
  return s.mem.set(name, missing);
}

entry::Check one_of(Session& s, Value& v, std::string codes) {
  return [&s, &v, codes] { return F_MENU(s, v.as_text(), codes); };
}

void show_labels(Session& s) {
  static const std::pair<int, std::string_view> kLabels[] = {
      {6, "Fecha de Trabajo   : "_cp},
      {7, "Impresión de Listados"_cp},
      {8, "en programa Windows:    ([+] Sí /[-] Impresión en LPT1)"_cp},
      {9, "Ruta\\programa Wind.:"_cp},
      {10, "Comprobar el Estado"_cp},
      {11, "de Impresora LPT1  :    (+/-) En Visualiz./Listados LPT1"_cp},
      {12, "Tamaño de Página   :    (72/66) En Visualiz./Listados LPT1"_cp},
      {13, "Avisos Sonoros     :    (+/-)"_cp},
      {14, "Confirmar Entradas :    (+/-)"_cp},
      {15, "Tipo de Cursor     :    (1='_'/2='▄'/3='█'/4='▀')"_cp},
      {16, "Facturar al Acabar :    (+/-)"_cp},
      {17, "PDF nombre Fichero :    (+/-) Imprime en 1ª página"_cp},
      {18, "PDF Impresión única:    (+/-) Una declaración cada vez 2.7 y 3.5"_cp},
      {19, "PDF Imprimir copia :    (+/-) Copia en impresión directa 1.8"_cp},
      {20, "PDF lengua autonóm.:    (E)spañol-Castellano /(C)atalán"_cp},
  };
  for (const auto& [row, label] : kLabels) s.con.write(row, kLabelCol, label);
  s.con.write(21, 35, "(G)allego /(V)alenciano");
}

// The fields of the screen, added to the pending list.
void add_fields(Session& s, Screen& sc) {
  auto flag = [&s](int row, std::string_view name, Value& v) {
    F_GET(s, row, kFieldCol, v, std::string(name), "#", {}, one_of(s, v, "+-"));
  };
  F_GET(s, 6, kFieldCol, s.MFECHA, "MFECHA", "", {}, {});
  flag(8, "MMEMIMPWIN", setting(s, "MMEMIMPWIN", Value::text("+")));
  // The viewer's command is kept as typed: program names are case-sensitive.
  Value& viewer = setting(s, "MMEMDIRWIN", Value::text(space(39)));
  F_GET(s, 9, kFieldCol, viewer, "MMEMDIRWIN", std::string(static_cast<std::size_t>(viewer.as_text().size()), 'X'), {},
        {});
  flag(11, "MMEMIMPRE", setting(s, "MMEMIMPRE", Value::text("+")));
  F_GET(s, 12, kFieldCol, s.MLONG, "MLONG", "99", {}, [&s] {
    const long n = s.MLONG.as_number().to_long();
    return n == 72 || n == 66;
  });
  flag(13, "MSUENA", sc.MSUENA);
  flag(14, "MMEMCONFIR", setting(s, "MMEMCONFIR", Value::text(" ")));
  F_GET(s, 15, kFieldCol, s.MCURSOR, "MCURSOR", "9", {}, [&s] {
    const long n = s.MCURSOR.as_number().to_long();
    return n >= 1 && n <= 4;
  });
  flag(16, "MMEMFACTUR", setting(s, "MMEMFACTUR", Value::text("-")));
  flag(17, "MMEMREFER", setting(s, "MMEMREFER", Value::text("+")));
  flag(18, "MMEMSOLO1", setting(s, "MMEMSOLO1", Value::text("-")));
  flag(19, "MMEMCOPIA", setting(s, "MMEMCOPIA", Value::text("-")));
  Value& language = setting(s, "MMEMLENGU", Value::text("E"));
  F_GET(s, 20, kFieldCol, language, "MMEMLENGU", "!", {}, one_of(s, language, "ECGV"));
}

// The main background drawn again in the colours of MMEMCOLOR and saved.
void redraw_background(Session& s) {
  shell_normal_color(s);
  s.con.clear();
  shell_title_color(s);
  s.con.draw_box(2, 0, 4, 79, s.MMARCO + "░"_cp);
  s.con.draw_box(22, 0, 24, 79, s.MMARCO);
  s.con.draw_box(2, 0, 24, 79, s.MMARCO);
  shell_normal_color(s);
  s.MPANTAMENU = s.con.save_screen();
}

// What a change on the screen does at once.
void apply(Session& s, const Screen& sc) {
  s.mem.set("MMEMPAGINA", Value::number(s.MLONG.as_number(), 2, 0));
  s.mem.set("MMEMAVISO", Value::text(sc.MSUENA.as_text() == "+" ? std::string(kBell) : std::string()));
  s.engine.set_confirm(setting_on(s, "MMEMCONFIR"));
  s.con.set_cursor_shape(static_cast<int>(s.MCURSOR.as_number().to_long()));
  if (!s.con.has_color()) s.mem.set("MMEMCOLOR", Value::text("-"));
  redraw_background(s);
}

// RENSOLO1.POS kept in step with MMEMSOLO1.
void keep_marker(Session& s) {
  const std::filesystem::path pos = data_file(s, kSoloMarker);
  if (setting_on(s, "MMEMSOLO1")) {
    if (!files::file_exists(pos) && files::file_exists(data_file(s, kSoloShipped)))
      files::copy(data_file(s, kSoloShipped), s.data_dir / kSoloMarker, false);
  } else if (files::file_exists(pos)) {
    files::erase(pos);
  }
}

}  // namespace

void option_configuration(Session& s) {
  Screen sc{Value::text(setting_text(s, "MMEMAVISO").empty() ? "-" : "+")};
  s.MPASA = "+";
  for (;;) {
    s.con.restore(s.MPANTAMENU);
    F_CENTRA(s, 3, 1, 78, " 5.4.- CONFIGURACIONES ");
    show_labels(s);
    add_fields(s, sc);
    if (s.MPASA == "+") {
      s.engine.display();
      s.MPASA = "-";
    } else {
      s.engine.read();
      if (s.engine.updated()) {
        apply(s, sc);
        s.MPASA = "+";
        continue;
      }
    }
    s.MOPCION.set_text(" ");
    s.MMENU = " +";
    shell_beep(s);
    shell_clear_prompt(s);
    s.con.write(23, 4, "¿ CORRECTO ?  [ ]  [+] Revisar"_cp);
    Value answer = Value::text(" ");
    F_GET(s, 23, 19, answer, "MOPCION", "#", {}, one_of(s, answer, " +"));
    s.engine.read();
    if (answer.as_text() != "+") break;
    shell_clear_prompt(s);
  }
  s.mem.set("MMEMCURSOR", Value::number(s.MCURSOR.as_number(), 1, 0));
  shell_save_settings(s);
  keep_marker(s);
}

}  // namespace tv::admin
