// The cycle every section screen runs, from its declaration: the summary
// of the first pass, then one element loaded, shown, read and saved, on
// one page or on two.
#include <string>

#include "cover/cover.h"
#include "income/element.h"
#include "income/income.h"
#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {

namespace {

constexpr int kElementRow = 5;
constexpr int kCalculatorHelp = 4;

Value& variable(ElementCycle& c, const FieldDecl& f) {
  switch (f.kind) {
    case FieldDecl::Kind::Amount:
      return c.A_ELEMENTO.at(f.n);
    case FieldDecl::Kind::Date:
      return c.A_FECHA.at(f.n);
    case FieldDecl::Kind::Text:
      break;
  }
  return c.A_TEXTOELE.at(f.n);
}

// A NIF whose picture is narrower than its sub-field is checked at the
// picture's width, so that its letter lands where the field shows it.
Value& nif_variable(ElementCycle& c, const FieldDecl& f) {
  Value& v = variable(c, f);
  const bool mask = !f.picture.empty() && f.picture.find_first_not_of('!') == std::string_view::npos;
  if (mask && v.as_text().size() > f.picture.size()) v.set_text(left(v.as_text(), static_cast<int>(f.picture.size())));
  return v;
}

entry::Check valid_of(Session& s, ElementCycle& c, Recompute recompute, const FieldDecl& f) {
  const std::string name = field_name(f);
  return [&s, &c, recompute, &f, name] {
    // The calculator the help line offered goes with the field, unless the
    // screen keeps it for the rest of the read.
    if (f.help_mode == kCalculatorHelp && !f.keeps_calculator) s.con.unbind('+');
    if (f.description) return F_ELIMINA(s, c);
    if (!f.allowed.empty() && !F_MENU(s, c.subfield(f.n), f.allowed)) return false;
    if (f.at_most && c.amount(f.n) > *f.at_most) return false;
    if (f.nif && !F_NIF(s, nif_variable(c, f))) return false;
    if (f.check && !f.check(s, c)) return false;
    if (f.accept && !f.accept(s, c, f)) return false;
    return recompute(s, c, name);
  };
}

void declare(Session& s, ElementCycle& c, Recompute recompute, const FieldDecl& f) {
  const bool amount = f.kind == FieldDecl::Kind::Amount;
  std::string picture(f.picture.empty() && amount ? kAmountPicture : f.picture);
  const int mode = f.help_mode;
  const std::string help(f.help);
  const auto hook = f.when;
  F_GET(s, f.row, f.col, variable(c, f), field_name(f), picture,
        [&s, &c, mode, help, hook] { return F_WHEN(s, mode, help) && (!hook || hook(s, c)); },
        valid_of(s, c, recompute, f));
}

void cut_texto(ElementCycle& c) {
  c.A_TEXTOELE.assign(1, Value::text(""));
  for (const std::string& part : split_texto(*c.section, c.MTEXTO, c.page))
    c.A_TEXTOELE.push_back(Value::text(part));
}

}  // namespace

void cut_element_text(ElementCycle& c) { cut_texto(c); }

namespace {

// Steps 3 to 5 of the protocol: true once the element is done with.
void read_group(Session& s, ElementCycle& c, Recompute recompute, std::span<const FieldDecl> group) {
  for (const FieldDecl& f : group)
    if (!f.offered || f.offered(c)) declare(s, c, recompute, f);
  F_GRUPO(s, c);
  // A pick list the read left open (Esc in its field) goes with the read.
  if (c.pick_open) {
    F_CIERCUAD(s);
    c.pick_open = false;
  }
}

bool one_pass(Session& s, ElementCycle& c, const ScreenDecl& screen, const PageDecl& page) {
  // The wealth item first: with one, its text is the element's.
  if (c.section->wealth_link && c.page == 1) F_PATRI(s, c);
  cut_texto(c);
  s.con.write(kElementRow, screen.number_col, entry::transform(c.MELEMENTO, "999", s.engine.date_format()));
  if (page.shown) page.shown(s, c);
  if (screen.fields && c.page == 1) {
    screen.fields(s, c, screen);
  } else {
    for (std::span<const FieldDecl> group : page.groups) read_group(s, c, page.recompute, group);
  }
  if (s.MPASA == "+" || c.MELIMINA != "-") page.recompute(s, c, "");
  return F_FINALELE(s, c, kAmountFieldOffset, c.amounts());
}

// One page of the element: loaded, shown and read until it is confirmed,
// then the totals moved by what the page saved.
void run_page(Session& s, ElementCycle& c, const ScreenDecl& screen, const PageDecl& page) {
  const int n = c.amounts();
  c.MELIMINA = "-";
  F_INICIELE(s, c, kAmountFieldOffset, n);
  if (screen.loaded) screen.loaded(s, c);
  const auto pass = [&] { return screen.pass ? screen.pass(s, c, screen) : one_pass(s, c, screen, page); };
  while (!pass()) s.MPASA = "-";
  if (c.saved == ElementCycle::Saved::Yes)
    for (int i = 1; i <= n; ++i) c.A_SUM[i] += c.amount(i) - c.A_ELEANTE[i];
}

// A page drawn from its own template; a deletion shows the emptied element
// over it rather than over the section's summary.
void draw_page(Session& s, const ElementCycle& c) {
  F_PANTA(s, c.section->pages->templates[c.page - 1]);
  s.MPANTAENTR = s.con.save(2, 0, 24, 79);
}

void run_two_pages(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  const console::Console::Area section_screen = s.MPANTAENTR;
  draw_page(s, c);
  run_page(s, c, screen, PageDecl{screen.groups, screen.recompute});
  // The element is in the table (saved, or kept): its second page, shown
  // first and revised on "+".
  if (c.MREGISELE != 0) {
    c.page = 2;
    draw_page(s, c);
    s.MPASA = "+";
    run_page(s, c, screen, *screen.page2);
    c.page = 1;
  }
  s.MPANTAENTR = section_screen;
}

}  // namespace

void declare_field(Session& s, ElementCycle& c, const ScreenDecl& screen, const FieldDecl& f) {
  declare(s, c, screen.recompute, f);
}

void declare_group(Session& s, ElementCycle& c, const ScreenDecl& screen, std::span<const FieldDecl> group) {
  read_group(s, c, screen.recompute, group);
}

int amount_left(std::string_view field) {
  constexpr std::string_view kPrefix = "A_ELEMENTO[";
  if (!field.starts_with(kPrefix)) return 0;
  return std::stoi(std::string(field.substr(kPrefix.size())));
}

FieldDecl amount_field(int n, int row, int col) { return {FieldDecl::Kind::Amount, n, row, col, "", 4, "", "", {}}; }

void run_screen(Session& s, ElementCycle& c, const ScreenDecl& screen) {
  s.areas->select(kAreaRenta);
  c.page = 1;
  if (s.MPASA == " ") {
    table::Area& a = s.areas->current();
    if (s.MREGIS != 0) {
      a.go(s.MREGIS);
    } else {
      a.go_bottom();
      a.skip();
    }
    records_ui::forget_damaged_amounts(s);
    F_SUMAS(s, c, c.section->amounts);
    screen.summary(s, c);
    records_ui::show_damaged_amount(s);
    return;
  }
  if (screen.page2 && c.section->pages)
    run_two_pages(s, c, screen);
  else
    run_page(s, c, screen, PageDecl{screen.groups, screen.recompute});
  s.con.restore(s.MPANTAENTR);
  screen.summary(s, c);
}

}  // namespace tv
