// The cycle every section screen runs, from its declaration: the summary
// of the first pass, then one element loaded, shown, read and saved.
#include <string>

#include "income/element.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr int kElementRow = 5;
constexpr int kElementCol = 12;

entry::Check valid_of(Session& s, ElementCycle& c, const ScreenDecl& screen, const FieldDecl& f) {
  const std::string name = field_name(f);
  return [&s, &c, &screen, &f, name] {
    if (f.description) return F_ELIMINA(s, c);
    if (!f.allowed.empty() && !F_MENU(s, c.subfield(f.n), f.allowed)) return false;
    if (f.at_most && c.amount(f.n) > *f.at_most) return false;
    return screen.recompute(s, c, name);
  };
}

void declare(Session& s, ElementCycle& c, const ScreenDecl& screen, const FieldDecl& f) {
  const bool amount = f.kind == FieldDecl::Kind::Amount;
  Value& var = amount ? c.A_ELEMENTO.at(f.n) : c.A_TEXTOELE.at(f.n);
  std::string picture(f.picture.empty() && amount ? kAmountPicture : f.picture);
  const int mode = f.help_mode;
  const std::string help(f.help);
  F_GET(s, f.row, f.col, var, field_name(f), picture, [&s, mode, help] { return F_WHEN(s, mode, help); },
        valid_of(s, c, screen, f));
}

void cut_texto(ElementCycle& c) {
  c.A_TEXTOELE.assign(1, Value::text(""));
  for (const std::string& part : split_texto(*c.section, c.MTEXTO)) c.A_TEXTOELE.push_back(Value::text(part));
}

// Steps 3 to 5 of the protocol: true once the element is done with.
bool one_pass(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  cut_texto(c);
  s.con.write(kElementRow, kElementCol, entry::transform(c.MELEMENTO, "999", s.engine.date_format()));
  for (std::span<const FieldDecl> group : screen.groups) {
    for (const FieldDecl& f : group) declare(s, c, screen, f);
    F_GRUPO(s, c);
  }
  if (s.MPASA == "+" || c.MELIMINA != "-") screen.recompute(s, c, "");
  return F_FINALELE(s, c, kAmountFieldOffset, c.section->amounts);
}

}  // namespace

void run_screen(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  s.areas->select(kAreaRenta);
  const int n = c.section->amounts;
  if (s.MPASA == " ") {
    table::Area& a = s.areas->current();
    if (s.MREGIS != 0) {
      a.go(s.MREGIS);
    } else {
      a.go_bottom();
      a.skip();
    }
    F_SUMAS(s, c, n);
    screen.summary(s, c);
    return;
  }
  c.MELIMINA = "-";
  F_INICIELE(s, c, kAmountFieldOffset, n);
  while (!one_pass(s, c, screen)) s.MPASA = "-";
  s.con.restore(s.MPANTAENTR);
  if (c.saved == ElementCycle::Saved::Yes)
    for (int i = 1; i <= n; ++i) c.A_SUM[i] += c.amount(i) - c.A_ELEANTE[i];
  screen.summary(s, c);
}

}  // namespace tv
