#include "wealth/classes.h"

#include <stdexcept>

#include "platform/text/text.h"
#include "shell/shell.h"

namespace tv {
namespace {

constexpr ItemPart kWhole = ItemPart::Whole, kKept = ItemPart::Kept;

// Urban property: ownership (key), use, cadastral reference, situation, and
// the tax ID of the entity or landlord that only the income real-estate
// screen enters; position 60 stays blank between the last two.
constexpr ItemLayout kUrban{1, {{{1, 1}, {2, 2}, {3, 22}, {23, 59}, {61, 70}}}};
// Rustic property: ownership (key), cadastral reference, municipality,
// province, hectares of irrigated and of dry land.
constexpr ItemLayout kRustic{1, {{{1, 1}, {2, 21}, {22, 32}, {33, 43}, {44, 49}, {50, 55}}}};
// Business assets: description, activity heading (key), address.
constexpr ItemLayout kBusiness{2, {{{1, 27}, {28, 33}, {34, 53}, {54, 60, kKept}}}};
// Business property: situation, activity heading (key), urban or rustic,
// cadastral reference.
constexpr ItemLayout kBusinessProperty{2, {{{1, 27}, {28, 33}, {34, 34}, {35, 54}, {55, 60, kKept}}}};
// Deposit: entity (key), account number.
constexpr ItemLayout kDeposit{1, {{{1, 38}, {39, 58}}}};
// One description of 60 characters (the entity for life insurance).
constexpr ItemLayout kDescription{1, {{{1, 60}}}};
// Annuity: paying entity (key), "T" temporary or "V" for life, the annuity.
constexpr ItemLayout kAnnuity{1, {{{1, 40}, {41, 41}, {42, 51, kWhole}}}};
// Right of use: kind (key), cadastral reference, description, asset value.
constexpr ItemLayout kRight{1, {{{1, 1}, {2, 21}, {22, 46}, {47, 56, kWhole}}}};

// Form 714 class by class. The index is the class's place in
// "A B C1C2C3D E1E2F1F2F3F4F5G H I J K L M N O DEF6" counted in pairs, which
// puts "H1" (stored "F6"), added to the form later, last.
const std::array<WealthClass, 24>& class_table() {
  static const std::array<WealthClass, 24> table{{
      {"A ", "A ", 1, "A.- BIENES INMUEBLES DE NATURALEZA URBANA"_cp, "", "01", "a ", &kUrban},
      {"B ", "B ", 2, "B.- BIENES INMUEBLES DE NATURALEZA RUSTICA"_cp, "", "02", "b ", &kRustic},
      {"C1", "C1", 3, "C1.- BIENES AFECTOS ACTIV. EMPRES. PROFES. NO EXENTOS"_cp, "", "A ", "c1", &kBusiness},
      {"C2", "C2", 4, "C2.- INMUEBLES AFECTOS ACTIV. EMPRES. PROFES. NO EXENTOS"_cp, "", "B ", "c ", &kBusinessProperty},
      {"D ", "C3", 5, "D.- BIENES AFECTOS ACTIV. EMPRES. PROFES. EXENTOS"_cp, "", "04", "c ", &kBusinessProperty},
      {"E ", "D ", 6, "E.- CUENTAS CORRIENTES, AHORRO Y PLAZO"_cp, "", "05", "d ", &kDeposit},
      {"F1", "E1", 7, "F1.- DEUDA PUBLICA,OBLIGA.,BONOS Y TITULOS NEGOCIABLES"_cp, "DESCRIPCION", "06", "e ",
       &kDescription},
      {"F2", "E2", 8, "F2.- CERTIF.DEPOSITO,PAGARES Y TITULOS NO NEGOCIABLES"_cp, "DESCRIPCION", "07", "e ",
       &kDescription},
      {"G1", "F1", 9, "G1.- PARTICIP. EN SOCIEDADES Y FONDOS INVERS. NEGOCIABLES"_cp, "DESCRIPCION", "08", "e ",
       &kDescription},
      {"G2", "F2", 10, "G2.- PARTICIPACIONES EN OTRAS ENTIDADES NEGOCIABLES"_cp, "DESCRIPCION", "09", "e ",
       &kDescription},
      {"G3", "F3", 11, "G3.- PARTICIP. SOCIEDADES Y FONDOS INVERS. NO NEGOCIABLES"_cp, "DESCRIPCION", "10", "e ",
       &kDescription},
      {"G4", "F4", 12, "G4.- PARTICIPACIONES EN OTRAS ENTIDADES NO NEGOCIABLES"_cp, "DESCRIPCION", "11", "e ",
       &kDescription},
      {"H2", "F5", 13, "H2.- PARTICIP. EN OTRAS ENTIDADES NO NEGOCIABLES EXENTAS"_cp, "DESCRIPCION", "13", "e ",
       &kDescription},
      {"H1", "F6", 24, "H1.- PARTICIP. EN OTRAS ENTIDADES NEGOCIABLES EXENTAS"_cp, "DESCRIPCION", "12", "e ",
       &kDescription},
      {"I ", "G ", 14, "I.- SEGUROS DE VIDA"_cp, "ENTIDAD ASEGURADORA", "14", "e ", &kDescription},
      {"J ", "H ", 15, "J.- RENTAS TEMPORALES O VITALICIAS"_cp, "ENTIDAD PAGADORA", "15", "h ", &kAnnuity},
      {"K ", "I ", 16, "K.- JOYAS,PIELES,VEHICULOS,EMBARCACIONES Y AERONAVES"_cp, "DESCRIPCION", "16", "e ",
       &kDescription},
      {"L ", "J ", 17, "L.- OBJETOS DE ARTE Y ANTIGÜEDADES"_cp, "DESCRIPCION", "17", "e ", &kDescription},
      {"M ", "K ", 18, "M.- DERECHOS REALES DE USO Y DISFRUTE"_cp, "", "18", "k ", &kRight},
      {"N ", "L ", 19, "N.- CONCESIONES ADMINISTRATIVAS"_cp, "DESCRIPCION", "19", "e ", &kDescription},
      {"O ", "M ", 20, "O.- DERECHOS DE PROPIEDAD INTELECTUAL E INDUSTRIAL"_cp, "DESCRIPCION", "20", "e ",
       &kDescription},
      {"P ", "N ", 21, "P.- OPCIONES CONTRACTUALES"_cp, "DESCRIPCION", "21", "e ", &kDescription},
      {"Q ", "O ", 22, "Q.- DEMAS BIENES Y DERECHOS"_cp, "DESCRIPCION", "22", "e ", &kDescription},
      {"DE", "DE", 23, "DE.- DEUDAS"_cp, "DESCRIPCION", "24", "e ", &kDescription},
  }};
  return table;
}

void check_count(const WealthClass& cls, std::size_t n) {
  const std::size_t want = cls.layout->fields().size();
  if (n != want)
    throw std::invalid_argument("class " + std::string(cls.stored) + " takes " + std::to_string(want) +
                                " sub-fields, not " + std::to_string(n));
}

}  // namespace

std::span<const ItemField> ItemLayout::fields() const {
  std::size_t n = 0;
  while (n < field_list.size() && field_list[n].first != 0) ++n;
  return {field_list.data(), n};
}

std::span<const WealthClass> wealth_classes() { return class_table(); }

const WealthClass* class_by_letter(std::string_view letter) {
  for (const WealthClass& c : class_table())
    if (c.letter == letter) return &c;
  return nullptr;
}

const WealthClass* class_by_stored(std::string_view stored) {
  for (const WealthClass& c : class_table())
    if (c.stored == stored) return &c;
  return nullptr;
}

std::string F_ADAPPA(std::string_view letter) {
  const WealthClass* c = class_by_letter(letter);
  return std::string(c ? c->stored : letter);
}

std::string F_DEVUPA(std::string_view code) {
  const WealthClass* c = class_by_stored(code);
  return std::string(c ? c->letter : code);
}

Value F_TITULPAT(std::string_view code, std::string_view what) {
  if (what != "1" && what != "2" && what != "3") return Value::logical(true);
  const WealthClass* c = class_by_stored(code);
  if (!c) return Value::text("");
  return Value::text(std::string(what == "1" ? c->title : what == "2" ? c->header : c->box));
}

std::vector<std::string> split_item_text(const WealthClass& cls, std::string_view texto) {
  std::vector<std::string> out;
  for (const ItemField& f : cls.layout->fields()) out.push_back(padr(substr(texto, f.first, f.width()), f.width()));
  return out;
}

std::string join_item_text(const WealthClass& cls, std::span<const std::string> subfields) {
  check_count(cls, subfields.size());
  std::string texto(kTextoWidth, ' ');
  std::size_t i = 0;
  for (const ItemField& f : cls.layout->fields())
    texto.replace(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.width()),
                  padr(subfields[i++], f.width()));
  return texto;
}

std::string whole_number_text(const Decimal& amount, ZeroAs zero) {
  if (amount.is_zero() && zero == ZeroAs::Blanks) return space(10);
  return str(amount, 10, 0);
}

}  // namespace tv
