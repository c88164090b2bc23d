#include "calc-dump/dump.h"
#include "calc/accum_fixture.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "calc/calc.h"
#include "platform/text/text.h"
#include "shell/shell.h"
#include "shipped/shipped.h"

namespace tv::test {
namespace {

const std::filesystem::path kTables = std::filesystem::path(TALVEROS_TEST_DATA) / ".." / ".." / "data" / "tables";

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void check(const table::Status& st, std::string_view what) {
  if (!st) throw std::runtime_error(std::string(what) + ": " + st.message());
}

void create(const std::filesystem::path& dir, std::string_view name) {
  std::vector<table::Field> fields;
  std::string error;
  if (!shipped::parse_fields(read_file(kTables / (std::string(name) + ".txt")), fields, error)) {
    throw std::runtime_error(std::string(name) + ": " + error);
  }
  check(table::create_table(dir, std::string(name) + ".DBF", fields), name);
}

void put_field(table::Area& a, const std::string& name, const std::string& text) {
  if (const std::size_t at = name.find('@'); at != std::string::npos) {
    std::string texto = padr(a.text(name.substr(0, at)), 70);
    texto[std::stoul(name.substr(at + 1)) - 1] = text.at(0);
    check(a.put(name.substr(0, at), Value::text(texto)), name);
    return;
  }
  const int pos = a.field_pos(name);
  if (pos == 0) throw std::runtime_error("no field " + name);
  const char type = a.schema().fields[static_cast<std::size_t>(pos - 1)].type;
  if (type == 'N') check(a.put(pos, Value::number(Decimal(text))), name);
  else if (type == 'C') check(a.put(pos, Value::text(utf8_to_cp850(text))), name);
  else throw std::runtime_error("fixtures write C and N fields only: " + name);
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

std::string amount(const Decimal& d) { return d.to_string(); }

struct PersonArray {
  std::string_view name;
  PersonCells<> CalcState::*array;
};
constexpr PersonArray kPersonArrays[] = {
    {"A_TRA_REG", &CalcState::A_TRA_REG}, {"A_PRO", &CalcState::A_PRO},     {"A_EMP", &CalcState::A_EMP},
    {"A_PLAN", &CalcState::A_PLAN},       {"A_DEDU", &CalcState::A_DEDU},   {"A_PLAN0", &CalcState::A_PLAN0},
    {"A_PLAN1", &CalcState::A_PLAN1},     {"A_PLAN2", &CalcState::A_PLAN2}, {"A_PLAN3", &CalcState::A_PLAN3},
    {"A_PLAN4", &CalcState::A_PLAN4},     {"A_PLAN5", &CalcState::A_PLAN5}, {"A_PLAN6", &CalcState::A_PLAN6},
    {"A_PLAN7", &CalcState::A_PLAN7},     {"A_PLAN8", &CalcState::A_PLAN8}, {"A_PLAN9", &CalcState::A_PLAN9},
    {"A_PLAND", &CalcState::A_PLAND},
};

void add_persons(const Session& s, std::set<std::string>& out) {
  for (const PersonArray& p : kPersonArrays) {
    const PersonCells<>& cells = s.*p.array;
    for (std::size_t k = 1; k <= cells.size(); ++k) {
      if (cells[k].is_zero()) continue;
      out.insert(std::string(p.name) + (k == 1 ? "" : ":" + std::to_string(k)) + "=" + amount(cells[k]));
    }
  }
}

void add_totals(const Session& s, std::set<std::string>& out) {
  for (auto [name, value] : {std::pair<std::string_view, const Decimal*>{"MPROFESI", &s.MPROFESI},
                             std::pair<std::string_view, const Decimal*>{"MGANANCIA", &s.MGANANCIA},
                             std::pair<std::string_view, const Decimal*>{"MTRABAUNO", &s.MTRABAUNO},
                             std::pair<std::string_view, const Decimal*>{"M_ASISMAX", &s.M_ASISMAX}}) {
    if (!value->is_zero()) out.insert(std::string(name) + "=" + amount(*value));
  }
  if (s.MTRABAJOS != 0) out.insert("MTRABAJOS=" + std::to_string(s.MTRABAJOS));
  if (s.MPENSION != "-") out.insert("MPENSION=" + s.MPENSION);
}

}  // namespace

DataDir::DataDir() {
  for (std::string_view name : {"LISTA16", "RENTA16", "RENTEXTO", "RENTABLA"}) create(path(), name);
}

void DataDir::add(std::string_view table, const std::vector<FieldText>& fields) {
  table::WorkAreas areas(path());
  table::Area& a = areas.area(1);
  check(a.use_exclusive(std::string(table) + ".DBF"), table);
  check(a.append_blank(), table);
  for (const auto& [name, value] : fields) {
    if (name == "*") check(a.delete_record(), table);
    else put_field(a, name, value);
  }
  a.close();
}

void DataDir::load(const std::filesystem::path& file) {
  std::istringstream lines(read_file(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts = split(line, '|');
    std::vector<FieldText> fields;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::size_t eq = parts[i].find('=');
      if (eq == std::string::npos) throw std::runtime_error("a field is NAME=VALUE: " + parts[i]);
      fields.emplace_back(parts[i].substr(0, eq), parts[i].substr(eq + 1));
    }
    add(parts.at(0), fields);
  }
}

void DataDir::family(int family, std::vector<FieldText> fields) {
  fields.insert(fields.begin(), {{"RENTANUM", std::to_string(family)}, {"DECLANUM", "0"}});
  add("LISTA16", fields);
}

void DataDir::person(int family, int declarant, std::vector<FieldText> fields) {
  fields.insert(fields.begin(), {{"RENTANUM", std::to_string(family)}, {"DECLANUM", std::to_string(declarant)}});
  add("LISTA16", fields);
}

void DataDir::element(int family, int declarant, std::string_view section, std::vector<FieldText> fields) {
  fields.insert(fields.begin(), {{"RENTANUM", std::to_string(family)},
                                 {"DECLANUM", std::to_string(declarant)},
                                 {"APARTADO", std::string(section)},
                                 {"ELEMENTO", "1"},
                                 {"TEXTO", "ELEMENTO"}});
  add("RENTA16", fields);
}

bool accumulate(Session& s, const DataDir& dir, int family, std::string_view codes, std::string_view mcladec) {
  const std::string error = calc_dump_open(s, dir.path(), family);
  if (!error.empty()) throw std::runtime_error(error);
  s.MOBLDEC = "-";
  s.MCLADEC = std::string(mcladec);
  return F_ZANCALRE(s, codes, kAreaRenta);
}

std::set<std::string> accumulated(const Session& s) {
  std::set<std::string> out;
  for (std::size_t i = 1; i <= s.A_LIQUI.size(); ++i) {
    if (!s.A_LIQUI[i].is_zero()) out.insert(std::to_string(i) + "=" + amount(s.A_LIQUI[i]));
  }
  for (std::size_t i = 1; i <= s.A_APARTADO.size(); ++i) {
    if (s.A_APARTADO[i] == Decimal(1)) out.insert("f" + std::to_string(i));
    else if (!s.A_APARTADO[i].is_zero()) out.insert("f" + std::to_string(i) + "=" + amount(s.A_APARTADO[i]));
  }
  for (std::size_t i = 1; i <= s.A_DC.size(); ++i) {
    if (!s.A_DC[i].is_zero()) out.insert("d" + std::to_string(i) + "=" + amount(s.A_DC[i]));
  }
  add_persons(s, out);
  add_totals(s, out);
  return out;
}

template <std::size_t N>
void print_all(std::ostream& out, const char* name, const Cells<N>& cells) {
  for (std::size_t i = 1; i <= N; ++i) out << name << "[" << i << "] " << cells[i].to_string() << "\n";
}

std::string computed(const Session& s) {
  std::ostringstream out;
  calc_dump_print(s, out);
  print_all(out, "A_DED_SDO", s.A_DED_SDO);
  print_all(out, "A_DED_APL", s.A_DED_APL);
  print_all(out, "A_OD_BASE", s.A_OD_BASE);
  out << "MCOMUNIDAD " << s.MCOMUNIDAD << " result_community " << s.result_community << " M_ASISMAX "
      << s.M_ASISMAX.to_string() << " area " << s.areas->selected() << " record "
      << s.areas->area(kAreaLista).recno() << "\n";
  return out.str();
}

std::set<std::string> tokens(std::string_view text) {
  std::set<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string token; in >> token;) {
    const std::size_t eq = token.find('=');
    const bool number = eq != std::string::npos && token.find_first_of("0123456789", eq) != std::string::npos;
    const std::optional<Decimal> value = number ? Decimal::parse(token.substr(eq + 1)) : std::nullopt;
    out.insert(value ? token.substr(0, eq + 1) + amount(*value) : token);
  }
  return out;
}

}  // namespace tv::test
