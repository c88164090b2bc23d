// The pages of the wealth result view: F_VISPA, the class lists of pages 2
// to 8, the personal data and summary of page 9 and the liquidation of
// page 10.
#include <string>
#include <string_view>

#include "page/page.h"
#include "platform/date/date.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "wealth/result_view.h"
#include "wealth/wealth.h"

namespace tv {
namespace {

constexpr std::string_view kAmount = "99,999,999.99";
constexpr std::string_view kLargeAmount = "999999,999.99";

constexpr std::string_view kHeaderA = "*C*T*REFERENCIA CATASTRAL* SITUACION DEL INMUEBLE              *    VALOR    *";
constexpr std::string_view kHeaderB = "*C*REFERENCIA CATASTRAL* MUNICIPIO * PROVINCIA *Ha.REG.*Ha.SEC.*    VALOR    *";
constexpr std::string_view kHeaderC1 = "*I.A.E. *DOMICILIO DE LA ACTIVIDAD * DESCRIPCION               *    VALOR    *";
constexpr std::string_view kHeaderC2 = "*I.A.E. *C* REFERENCIA CATASTRAL   * SITUACION                 *    VALOR    *";
constexpr std::string_view kHeaderC3 = "*I.A.E. *C* REFERENCIA CATASTRAL   * DESCRIPCION/SITUACION     *    VALOR    *";
constexpr std::string_view kHeaderD = "*      ENTIDAD DE DEPOSITO                * NUMERO DE CUENTA   *    VALOR    *";
constexpr std::string_view kHeaderTaxId = "*      DESCRIPCION                            *  N.I.F.  *%PAR.*    VALOR    *";
constexpr std::string_view kHeaderG = "*      ENTIDAD ASEGURADORA                                     *    VALOR    *";
constexpr std::string_view kHeaderH = "*      DESCRIPCION                             *C* I.ANUALIDAD *    VALOR    *";
constexpr std::string_view kHeaderK = "*C*REFERENCIA CATASTRAL* DESCRIPCION/SITUACION   * VALOR BIEN  *VALOR DERECHO*";
constexpr std::string_view kHeaderOther = "*      DESCRIPCION                                             *    VALOR    *";

bool printing(const Session& s) { return s.MOPCION.as_text() != "2"; }
bool into_file(const Session& s) { return printing(s) && setting_on(s, "MMEMIMPWIN"); }
bool on_port(const Session& s) { return printing(s) && !into_file(s); }

bool write(Session& s, int col, std::string_view bytes) { return views_device(s).write_at(s.MLIN, col, bytes); }

bool take_template(Session& s, int skip) {
  table::Area& texto = s.areas->area(kAreaTexto);
  if (!texto.skip(skip)) return false;
  const std::string line = texto.text("TEXTO");
  if (!printing(s)) return write(s, 1, line);
  return write(s, 1, into_file(s) ? F_ALFAMIN(line) : rtrim(line));
}

// A template row passed without being written.
void silent(Session& s) { s.areas->area(kAreaTexto).skip(1); }

std::string amount_text(const Decimal& d) {
  const Value v = Value::number(d, 13, 2);
  static const DateFormat kNoDates;
  return entry::transform(v, std::string(d > 99999999.99_dec ? kLargeAmount : kAmount), kNoDates);
}

// The class total of a class screen, with the picture of its size.
std::string total_text(const Decimal& d) {
  static const DateFormat kNoDates;
  return entry::transform(Value::number(d, 13, 2), std::string(d > 9999999.99_dec ? kLargeAmount : kAmount),
                          kNoDates);
}

// The caption and "Continuación" at the top of a new sheet of the port.
void new_sheet(Session& s, WealthView& v) {
  views_device(s).eject();
  s.MLIN = 0;
  F_VISPA(s, 0, 0, 1, v.MNOMBREVIS + "  " + v.MMENSAJE);
  F_VISPA(s, 0, 1, 1, "Continuación"_cp);
}

// ---- Class lists ------------------------------------------------------------

// A field of an item line: the sub-field and its column.
struct ListField {
  int sub, col;
};

std::span<const ListField> list_fields(const WealthClass& cls) {
  static constexpr ListField kUrban[] = {{1, 2}, {2, 4}, {3, 6}, {4, 27}};
  static constexpr ListField kRustic[] = {{1, 2}, {2, 4}, {3, 25}, {4, 37}, {5, 49}, {6, 57}};
  static constexpr ListField kBusiness[] = {{2, 2}, {3, 10}, {1, 37}};
  static constexpr ListField kProperty[] = {{2, 2}, {3, 10}, {4, 12}, {1, 37}};
  static constexpr ListField kDeposit[] = {{1, 2}, {2, 44}};
  static constexpr ListField kAnnuity[] = {{1, 2}, {2, 49}, {3, 51}};
  static constexpr ListField kRight[] = {{1, 2}, {2, 4}, {3, 25}, {4, 51}};
  static constexpr ListField kDescription[] = {{1, 2}};
  const std::string_view c = cls.stored;
  if (c == "A ") return kUrban;
  if (c == "B ") return kRustic;
  if (c == "C1") return kBusiness;
  if (c == "C2" || c == "C3") return kProperty;
  if (c == "D ") return kDeposit;
  if (c == "H ") return kAnnuity;
  if (c == "K ") return kRight;
  return kDescription;
}

void item_line(Session& s, const WealthClass& cls, std::string_view texto, const Decimal& value) {
  const std::vector<std::string> parts = split_item_text(cls, texto);
  bool first = true;
  for (const ListField& f : list_fields(cls)) {
    const int advance = first ? 1 : 0;
    first = false;
    std::string part = parts[static_cast<std::size_t>(f.sub - 1)];
    if (cls.layout->fields()[static_cast<std::size_t>(f.sub - 1)].part == ItemPart::Whole) {
      F_VISPA(s, 0, advance, f.col, Decimal::parse(part).value_or(Decimal()));
      continue;
    }
    // A blank or unknown use of an urban property reads "O", other.
    if (cls.stored == "A " && f.sub == 2 && part != "H" && part != "V" && part != "L") part = "O";
    F_VISPA(s, 0, advance, f.col, part);
  }
  F_VISPA(s, 0, 0, 65, value);
}

void class_screen(Session& s, WealthView& v, const WealthClass& cls, const Decimal& total) {
  const int kept = s.areas->selected();
  s.areas->select(kAreaTexto);
  table::Area& texto = s.areas->current();
  const table::ReadRun reading(texto);
  texto.seek(cls.templ);
  if (texto.found()) {
    texto.skip(2);
    for (int row = 5; row <= 20 && !texto.eof(); ++row, texto.skip()) s.con.write(row, 1, texto.text("TEXTO"));
  }
  s.areas->select(kept);
  s.con.write(3, 2, std::string(77, '\xb0'));
  F_CENTRA(s, 3, 1, 78, std::string(cls.title));
  s.con.write(6, 8, std::string(cls.header));
  s.con.write(19, 62, cls.stored == "A " ? "  " : std::string(cls.box));
  s.con.write(19, 65, total_text(total));
  if (cls.stored == "A ") {
    s.con.write(21, 2, "EXENCION VIV. HABITUAL . .[          ]");
    static const DateFormat kNoDates;
    s.con.write(21, 29, entry::transform(Value::number(s.patri.MSUMVIVEXE, 10, 2), "999,999.99", kNoDates));
    s.con.write(21, 41, "TOTAL NO EXENTOS . .[01]");
    s.con.write(21, 65, total_text(s.patri.A_LIQUIPAT[1]));
  }
  s.MLIN = 7;
  v.MCONTALINEA = 0;
}

// Before an item: a new screenful or a new sheet when the lines are used up;
// false when the user ended the list.
bool room_for_item(Session& s, WealthView& v, const WealthClass& cls, const Decimal& total, bool& first,
                   std::string_view header) {
  if (v.MCONTALINEA < v.MLINMAX) return true;
  if (!printing(s)) {
    if (!first) {
      s.con.write(19, 4, "Continua esta clave ...");
      if (s.con.read_key() == console::kEnd) {
        v.stopped = true;
        return false;
      }
    }
    first = false;
    class_screen(s, v, cls, total);
  } else if (on_port(s)) {
    new_sheet(s, v);
    F_VISPA(s, 0, 2, 1, std::string(cls.title));
    F_VISPA(s, 0, 1, 1, header);
    v.MCONTALINEA = 4;
  }
  return true;
}

// One pass over the items of `declarant` at `share`.
bool list_pass(Session& s, WealthView& v, const WealthClass& cls, const Decimal& total, std::string_view header,
               int declarant, const Decimal& share, bool& first) {
  table::Area& a = s.areas->area(kAreaRenta);
  const long long family = s.MNUMERO.as_number().to_long();
  const table::ReadRun reading(a);
  a.seek(family_prefix(static_cast<int>(family)) + static_cast<char>('0' + declarant) + std::string(cls.stored));
  for (; a.found() && !a.eof(); a.skip(1)) {
    if (a.number("RENTANUM").to_long() != family || a.number("DECLANUM").to_long() != declarant ||
        padr(a.text("CLAVE"), 2) != cls.stored)
      break;
    if (!room_for_item(s, v, cls, total, first, header)) return false;
    const std::string texto = padr(a.text("TEXTO"), 70);
    const Decimal value = round(a.number("VALOR") * share, 2);
    item_line(s, cls, texto, value);
    ++v.MCONTALINEA;
  }
  return true;
}

const WealthClass& cls_of(std::string_view stored) { return *class_by_stored(stored); }

bool has(const Session& s, std::string_view stored) {
  return !s.patri.A_CLAVE[static_cast<std::size_t>(cls_of(stored).index)].is_zero();
}

Decimal total_of(const Session& s, std::string_view stored) {
  const WealthClass& c = cls_of(stored);
  Decimal t = s.patri.A_LIQUIPAT[static_cast<std::size_t>(c.index)];
  if (c.index == 1) t += s.patri.MSUMVIVEXE;
  return t;
}

// A class of a page when the person has items of it; false when the user
// ended the page.
bool list(Session& s, WealthView& v, std::string_view stored, std::string_view header = kHeaderOther) {
  if (v.stopped) return false;
  if (!has(s, stored)) return true;
  LISTAVAR(s, v, cls_of(stored), total_of(s, stored), header);
  return !v.stopped;
}

// On the port, a closing line near the end of a sheet goes to a new one.
void closing_room(Session& s, WealthView& v) {
  if (!on_port(s) || v.MCONTALINEA <= v.MLINMAX - 10) return;
  new_sheet(s, v);
  v.MCONTALINEA = 1;
}

// A total line of a page shown on row 21 of the screen, then a key; false
// on End.
bool screen_total(Session& s, WealthView& v, int col, std::string_view text, const Decimal& total) {
  s.con.write(21, col, text);
  s.con.write(21, 65, amount_text(total));
  if (s.con.read_key() == console::kEnd) {
    v.stopped = true;
    return false;
  }
  return true;
}

// DECLAANO is the year of birth of older structures, which the cover no
// longer fills: the birth date of the record's own person stands for it.
Decimal birth_year(const table::Area& a) {
  const Decimal carried = a.number("DECLAANO");
  const Date born = a.get("DECLANAC").as_date();
  if (!carried.is_zero() || born.empty()) return carried;
  return Decimal(born.year());
}

}  // namespace

bool F_VISPA(Session& s, int skip, int advance, int col, const Decimal& value) {
  s.MLIN += advance;
  bool ok = skip <= 0 || take_template(s, skip);
  if (!value.is_zero()) ok = write(s, col, amount_text(value)) && ok;
  return ok;
}

bool F_VISPA(Session& s, int skip, int advance, int col, std::string_view text) {
  s.MLIN += advance;
  bool ok = skip <= 0 || take_template(s, skip);
  // Into the text file every text goes through F_ALFAMIN: a postcode line or
  // a cadastral reference begins with a digit and may hold an ñ.
  if (!is_blank(text)) ok = write(s, col, into_file(s) ? F_ALFAMIN(text) : std::string(text)) && ok;
  return ok;
}

void LISTAVAR(Session& s, WealthView& v, const WealthClass& cls, const Decimal& total, std::string_view header) {
  table::Area& a = s.areas->area(kAreaRenta);
  a.set_order(kOrderWealth);
  bool first = true;
  if (!printing(s)) {
    v.MCONTALINEA = 100;
  } else {
    F_VISPA(s, 0, 2, 1, std::string(cls.title));
    F_VISPA(s, 0, 1, 1, header);
    v.MCONTALINEA += 3;
  }
  const int digit = v.declarant - '0';
  const bool couple = s.MMENUDECLA.starts_with('0') && (digit == kFirstDeclarant || digit == kSpouse);
  bool going = !couple || list_pass(s, v, cls, total, header, 0, tax2016::kCommonElementShare, first);
  going = going && list_pass(s, v, cls, total, header, digit, Decimal(1), first);
  if (going) {
    if (!printing(s)) {
      if (s.con.read_key() == console::kEnd) v.stopped = true;
    } else {
      const std::string closing =
          cls.stored == "A " ? std::string("S U M A . . .[  ]") : "T O T A L . .[" + std::string(cls.box) + "]";
      F_VISPA(s, 0, 1, 47, closing);
      F_VISPA(s, 0, 0, 65, total);
      ++v.MCONTALINEA;
    }
  }
  a.set_order(kOrderDeclarant);
}

void VISPA2(Session& s, WealthView& v) {
  if (!list(s, v, "A ", kHeaderA)) return;
  if (has(s, "A ")) {
    if (printing(s)) {
      closing_room(s, v);
      F_VISPA(s, 0, 1, 2, "EXENCION VIV.HABITUAL [");
      F_VISPA(s, 0, 0, 25, s.patri.MSUMVIVEXE);
      F_VISPA(s, 0, 0, 38, "]");
      F_VISPA(s, 0, 0, 41, "TOTAL NO EXENTOS. .[01]");
      F_VISPA(s, 0, 0, 65, s.patri.A_LIQUIPAT[1]);
      v.MCONTALINEA += 1;
    } else {
      s.con.clear_box(21, 1, 21, 78);
    }
  }
  list(s, v, "B ", kHeaderB);
}

void VISPA3(Session& s, WealthView& v) {
  if (!list(s, v, "C1", kHeaderC1) || !list(s, v, "C2", kHeaderC2)) return;
  const Decimal affected = s.patri.A_LIQUIPAT[3] + s.patri.A_LIQUIPAT[4];
  constexpr std::string_view kAffected = "TOTAL BIENES Y DERECHOS AFECTOS . .[03]";
  if (printing(s)) {
    closing_room(s, v);
    F_VISPA(s, 0, 2, 25, kAffected);
    F_VISPA(s, 0, 0, 65, affected);
    v.MCONTALINEA += 2;
  } else if (!screen_total(s, v, 26, kAffected, affected)) {
    return;
  }
  list(s, v, "C3", kHeaderC3);
}

void VISPA4(Session& s, WealthView& v) {
  if (list(s, v, "D ", kHeaderD) && list(s, v, "E1")) list(s, v, "E2");
}

void VISPA5(Session& s, WealthView& v) {
  if (list(s, v, "F1", kHeaderTaxId) && list(s, v, "F2")) list(s, v, "F3");
}

void VISPA6(Session& s, WealthView& v) {
  if (list(s, v, "F4") && list(s, v, "F6", kHeaderTaxId) && list(s, v, "F5", kHeaderTaxId) &&
      list(s, v, "G ", kHeaderG))
    list(s, v, "H ", kHeaderH);
}

void VISPA7(Session& s, WealthView& v) {
  if (list(s, v, "I ") && list(s, v, "J ") && list(s, v, "K ", kHeaderK)) list(s, v, "L ");
}

void VISPA8(Session& s, WealthView& v) {
  if (!list(s, v, "M ") || !list(s, v, "N ") || !list(s, v, "O ")) return;
  constexpr std::string_view kAssets = "TOTAL BIENES Y DERECHOS . .[23]";
  if (printing(s)) {
    closing_room(s, v);
    F_VISPA(s, 0, 2, 33, kAssets);
    F_VISPA(s, 0, 0, 65, s.patri.MTOTBIE);
    v.MCONTALINEA += 2;
  } else {
    if (!has(s, "O ")) s.con.clear_box(5, 1, 21, 78);
    const bool going = screen_total(s, v, 34, kAssets, s.patri.MTOTBIE);
    s.con.clear_box(21, 1, 21, 78);
    if (!going) return;
  }
  list(s, v, "DE");
}

void VISPA9(Session& s, WealthView& v, bool personal_only) {
  const WealthState& p = s.patri;
  page_start(s, "l ");
  if (!printing(s)) {
    // The personal data pass template rows without writing them and leave
    // gaps between their texts: the page list under them must go first.
    s.con.clear_box(5, 1, 21, 78);
    s.MLIN = 4;
  }
  table::Area& a = s.areas->area(kAreaLista);
  const std::uint32_t declarant = a.recno();
  a.go(s.MREGISLIS);
  const std::string eledeclar = a.text("ELEDECLAR"), regimmat = a.text("REGIMMAT"), ext = a.text("DECLAEXT");
  const std::string mode = eledeclar == "I" ? "INDIVIDUAL" : eledeclar == "S" ? "SEPARADA" : eledeclar == "C" ? "CONJUNTA" : "PENDIENTE";
  const Date end = a.get("PERIODO").as_date();
  const long days = static_cast<long>(a.number("DIAS").to_long());
  const std::string address = alltrim(a.text("CODIGVIA")) + " " + alltrim(left(a.text("NOMBRVIA"), 29)) + " " +
                              alltrim(a.text("NUMERVIA")) + " " + alltrim(a.text("ESCALVIA")) + " " +
                              alltrim(a.text("PISOVIA")) + " " + alltrim(a.text("PUERTVIA"));
  const std::string postcode = a.text("CODIGPOS") + "  " + a.text("MUNIC") + "  " + a.text("PROVI");
  const std::string repres_dni = a.text("REPRESDNI"), repres = repres_dni + " " + a.text("REPRESNOM");
  const std::string deleg = a.text("DELEG"), admin = a.text("ADMIN"), codigo = a.text("CODIGADM");
  a.go(declarant);
  silent(s);
  F_VISPA(s, 0, 1, 1, "DELEGACION     : " + deleg);
  F_VISPA(s, 0, 0, 40, "DECLARACION  :          - " + mode);
  silent(s);
  F_VISPA(s, 0, 1, 1, "ADMINISTRACION : " + admin);
  F_VISPA(s, 0, 0, 40, "PERIODO DEL  : " + format_date(end - days + 1, s.date_format));
  F_VISPA(s, 0, 0, 64, "AL " + format_date(end, s.date_format));
  silent(s);
  F_VISPA(s, 0, 1, 1, "CODIGO         : " + codigo);
  if (v.declarant <= '2') {
    const std::string regime = regimmat == "S" ? "SEPARACION" : regimmat == "G" ? "GANANCIALES" : regimmat == "O" ? "OTROS" : " ";
    F_VISPA(s, 0, 0, 40, "REGIM.MATRIM.: " + regime);
  }
  silent(s);
  F_VISPA(s, 0, 1, 1, "DECLARANTE: " + a.text("DECLADNI") + " " + a.text("DECLANOM") + " " + str(birth_year(a), 4));
  F_VISPA(s, 0, 0, 65, "DISMIN.: " + a.text("DECLADIS"));
  F_VISPA(s, 1, 1, 13, address);
  silent(s);
  F_VISPA(s, 0, 1, 13, postcode);
  F_VISPA(s, 0, 0, 65, "O.REAL : " + ext);
  F_VISPA(s, 1, 1, 1, "");
  if (ext == "+") F_VISPA(s, 0, 0, 73, str(a.number("DECLAPAI"), 3));
  if (!is_blank(repres_dni)) {
    F_VISPA(s, 1, 1, 13, repres);
    F_VISPA(s, 1, 1, 13, address);
    F_VISPA(s, 1, 1, 13, postcode);
  } else {
    for (int i = 0; i < 3; ++i) F_VISPA(s, 1, 1, 1, "");
  }
  if (page_cut(s)) v.stopped = true;
  if (v.stopped || personal_only) return;
  F_VISPA(s, 1, 1, 1, "");
  const auto& c = p.A_LIQUIPAT;
  for (const Decimal& d : {c[1], c[2], c[3] + c[4], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[14], c[15], c[16],
                           c[17], c[18]})
    F_VISPA(s, 1, 1, 65, d);
  if (page_cut(s)) {
    v.stopped = true;
    return;
  }
  for (const Decimal& d : {c[19], c[20], c[21], c[22], p.MTOTBIE}) F_VISPA(s, 1, 1, 65, d);
  F_VISPA(s, 1, 1, 46, c[23]);
  F_VISPA(s, 1, 1, 65, p.MBASIMP);
  F_VISPA(s, 1, 1, 46, p.MDEDGEN);
  F_VISPA(s, 1, 1, 65, p.MBASLIQ);
  F_VISPA(s, 1, 1, 1, "");
  for (const Decimal& d : {p.MSUMVIVHAB, p.MSUMVIVEXE, c[5], c[24], c[13]}) F_VISPA(s, 1, 1, 46, d);
  F_VISPA(s, 1, 1, 65, p.MBIENEXTR);
  if (page_cut(s)) v.stopped = true;
}

void VISPA10(Session& s, WealthView& v) {
  const WealthState& p = s.patri;
  page_start(s, "l0");
  F_VISPA(s, 1, 1, 13, p.MBASLIQ);
  F_VISPA(s, 1, 1, 13, p.MBIENEXTR);
  F_VISPA(s, 1, 1, 13, p.MBASLIQ + p.MBIENEXTR);
  F_CUOPATRI(s, 2, p.MCATALAN);
  F_VISPA(s, 1, 1, 65, p.MCUOINT);
  F_VISPA(s, 1, 1, 1, "");
  for (const Decimal& d : {p.MPATGENER, p.MPATDIVIR, p.MBASAHORRO, p.MLIMIRP, p.MCUOIRP, p.MCUOAHORRO, p.MPARINT,
                           p.MSUMCUO, p.MDEDEXC, p.MDEDLIM})
    F_VISPA(s, 1, 1, 48, d);
  F_VISPA(s, 1, 1, 65, p.MCUOEFE);
  if (page_cut(s)) {
    v.stopped = true;
    return;
  }
  if (!printing(s)) {
    s.areas->area(kAreaTexto).skip(-1);
    F_VISPA(s, 1, 1, 65, p.MCUOEFE);
  }
  F_VISPA(s, 1, 1, 1, "");
  F_VISPA(s, 1, 1, 43, str(p.MTIPMED, 5, 2));
  F_VISPA(s, 1, 1, 48, p.MCUOEXT);
  F_VISPA(s, 1, 1, 48, p.MPOREXT);
  F_VISPA(s, 1, 1, 65, p.MDEDEXT);
  F_VISPA(s, 1, 1, 1, "");
  F_VISPA(s, 1, 1, 48, p.MBASCEU);
  F_VISPA(s, 1, 1, 48, p.MPORCEU);
  F_VISPA(s, 1, 1, 65, p.MDEDCEU);
  F_VISPA(s, 1, 1, 65, p.MCUOMIN);
  F_VISPA(s, 1, 1, 1, "");
  F_VISPA(s, 1, 1, 65, p.MCUOBONIF);
  F_VISPA(s, 1, 1, 65, p.MCUOING);
  const Decimal paid = s.areas->area(kAreaLista).number("CUOTAEFE");
  if (paid > 0) {
    F_VISPA(s, 1, 1, 48, paid);
    F_VISPA(s, 1, 1, 65, max(p.MCUOING - paid, Decimal()));
  } else {
    F_VISPA(s, 1, 1, 1, "");
    F_VISPA(s, 1, 1, 1, "");
  }
  if (page_cut(s)) v.stopped = true;
}

void show_scale_lines(Session& s, const WealthScaleFigures& f) {
  F_VISPA(s, 1, 1, 13, f.lower);
  F_VISPA(s, 0, 0, 32, f.bound_quota);
  F_VISPA(s, 1, 1, 13, f.excess);
  F_VISPA(s, 0, 0, 27, str(f.rate, 4, 2));
  F_VISPA(s, 0, 0, 32, f.excess_quota);
}

}  // namespace tv
