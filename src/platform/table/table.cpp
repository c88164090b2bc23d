#include "platform/table/table.h"

#include <cstring>

#include "platform/files/files.h"
#include "platform/table/dbtable.h"
#include "platform/table/ntx.h"
#include "platform/text/text.h"

namespace tv::table {

namespace {

constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,      100000,
                                    1000000, 10000000, 100000000, 1000000000, 10000000000};
constexpr int kMaxFixedDigits = 18;

// Past the leading blanks, eight at a time while there are eight: an
// amount field is mostly blanks.
const char* skip_blanks(const char* p, const char* end) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
  for (std::uint64_t w = 0; end - p >= 8; p += 8) {
    std::memcpy(&w, p, 8);
    if (w != kEightBlanks) break;
  }
  while (p < end && *p == ' ') ++p;
  return p;
}

// An N field as the engine writes it: blanks, an optional minus, the whole
// digits and, with decimals, the point and exactly that many digits. Read in
// one pass with the field's layout known; false for any other text, which
// the general parse then judges.
bool parse_fixed_number(const char* p, const char* end, int decimals, Decimal& out) {
  p = skip_blanks(p, end);
  if (p == end) {
    out = Decimal();
    return true;
  }
  const bool negative = *p == '-';
  p += negative ? 1 : 0;
  const char* const point = decimals > 0 ? end - decimals - 1 : end;
  if (p >= point || decimals > Decimal::kScale || (point - p) + decimals > kMaxFixedDigits) return false;
  std::uint64_t mag = 0;
  auto digits = [&](const char* to) {
    for (; p < to; ++p) {
      const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (d > 9) return false;
      mag = mag * 10 + d;
    }
    return true;
  };
  if (!digits(point)) return false;
  if (decimals > 0 && *p++ != '.') return false;
  if (!digits(end)) return false;
  const Decimal::Raw raw = static_cast<Decimal::Raw>(mag) * kPow10[Decimal::kScale - decimals];
  out = Decimal::from_raw(negative ? -raw : raw);
  return true;
}

std::filesystem::path resolve_name(const std::filesystem::path& dir, std::string_view name,
                                   std::string_view extension) {
  std::string n(name);
  if (std::filesystem::path(n).extension().empty()) n += extension;
  std::filesystem::path p = files::resolve(dir, n);
  if (files::file_exists(p)) return p;
  return p.parent_path() / upper(p.filename().string());
}

// An existing file for reading and writing, or for reading only when it may
// not be written.
std::unique_ptr<File> open_existing(const std::filesystem::path& p, bool may_read_only, Status& status) {
  IoError io;
  std::unique_ptr<File> f = open_file(p, OpenMode::ReadWrite, &io);
  if (!f && may_read_only && files::file_exists(p)) f = open_file(p, OpenMode::ReadOnly, nullptr);
  if (!f) status = Status::error(io.message);
  return f;
}

// A file that is there already is opened as it is, not truncated: another
// user may have it open, and the lock taken next decides.
std::unique_ptr<File> open_or_create(const std::filesystem::path& p, Status& status) {
  IoError io;
  std::unique_ptr<File> f = open_file(p, OpenMode::CreateNew, &io);
  if (!f) f = open_file(p, OpenMode::ReadWrite, &io);
  if (!f) status = Status::error(io.message);
  return f;
}

}  // namespace

Status create_table(const std::filesystem::path& dir, std::string_view name, const std::vector<Field>& fields,
                    Clock clock) {
  Schema schema;
  std::string error;
  if (!make_schema(fields, schema, &error)) return Status::error(std::string(name) + ": " + error);
  Status s;
  std::unique_ptr<File> file = open_or_create(resolve_name(dir, name, ".DBF"), s);
  if (!file) return s;
  return DbTable::create(std::move(file), schema, clock);
}

Area::Area(WorkAreas& owner, int number) : owner_(owner), number_(number) {}

Area::~Area() = default;

std::filesystem::path Area::resolve(std::string_view name, std::string_view extension) const {
  return resolve_name(owner_.dir(), name, extension);
}

bool Area::hide() const { return owner_.deleted_hidden(); }

Status Area::require_table() const {
  if (table_) return {};
  return Status::error("no table is open in work area " + std::to_string(number_));
}

Status Area::use(std::string_view name, std::string_view alias, bool exclusive) {
  close();
  if (number_ < 1) return Status::error("there is no work area " + std::to_string(number_));
  const std::filesystem::path p = resolve(name, ".DBF");
  std::string wanted = upper(alias.empty() ? p.stem().string() : std::string(alias));
  Area* other = owner_.find(wanted);
  if (other && other != this) return Status::error("the alias " + wanted + " is in use in another work area");
  Status s;
  std::unique_ptr<File> file = open_existing(p, !exclusive, s);
  if (!file) return s;
  notice_.clear();
  std::unique_ptr<DbTable> t;
  s = DbTable::open(std::move(file), exclusive ? Access::Exclusive : Access::Shared, owner_.clock(), t, &notice_);
  if (!s) return s;
  table_ = std::move(t);
  ++opened_;
  at_ = std::make_unique<Position>();
  alias_ = std::move(wanted);
  order_ = 0;
  return go_top();
}

void Area::close() {
  if (table_) ++opened_;
  table_.reset();
  at_.reset();
  alias_.clear();
  order_ = 0;
  found_ = false;
  condition_ = nullptr;
}

int Area::order_count() const { return table_ ? table_->order_count() : 0; }

Status Area::set_index(const std::vector<std::string>& names) {
  if (Status s = require_table(); !s) return s;
  table_->clear_indexes();
  order_ = 0;
  for (const std::string& name : names) {
    Status s;
    std::unique_ptr<File> file = open_existing(resolve(name, ".NDX"), true, s);
    std::unique_ptr<NtxIndex> idx;
    if (file) s = table_->open_index(std::move(file), idx);
    if (!idx) {
      table_->clear_indexes();
      return s;
    }
    table_->add_index(std::move(idx));
  }
  order_ = names.empty() ? 0 : 1;
  return go_top();
}

Status Area::create_index(std::string_view name, std::string_view key, bool unique) {
  if (Status s = require_table(); !s) return s;
  Status s;
  std::unique_ptr<File> file = open_or_create(resolve(name, ".NDX"), s);
  if (!file) return s;
  order_ = 0;
  if (s = table_->create_index(std::move(file), key, unique); !s) return s;
  order_ = 1;
  return go_top();
}

Status Area::reindex() {
  if (Status s = require_table(); !s) return s;
  if (Status s = table_->reindex(); !s) return s;
  return go_top();
}

Status Area::set_order(int order) {
  if (Status s = require_table(); !s) return s;
  if (order < 0 || order > table_->order_count()) {
    return Status::error(alias_ + " has no index order " + std::to_string(order));
  }
  order_ = order;
  return {};
}

Status Area::go_top() {
  if (Status s = require_table(); !s) return s;
  return table_->top(order_, hide(), *at_);
}

Status Area::go_bottom() {
  if (Status s = require_table(); !s) return s;
  return table_->bottom(order_, hide(), *at_);
}

Status Area::go(std::uint32_t recno) {
  if (Status s = require_table(); !s) return s;
  return table_->go(recno, *at_);
}

Status Area::skip(long n) {
  if (Status s = require_table(); !s) return s;
  return table_->skip(order_, hide(), n, *at_);
}

Status Area::seek(std::string_view key, bool soft) {
  if (Status s = require_table(); !s) return s;
  return table_->seek(order_, key, soft, hide(), *at_, found_);
}

Status Area::seek(const Value& key, bool soft) {
  if (Status s = require_table(); !s) return s;
  if (order_ == 0) return seek(std::string_view(), soft);
  const KeyExpr& expr = table_->index(order_).key();
  switch (key.type()) {
    case Value::Type::Number: return seek(str(key.as_number(), expr.key_size(), expr.decimals()), soft);
    case Value::Type::Date: return seek(to_dbf_date(key.as_date()), soft);
    case Value::Type::Logical: return seek(key.as_logical() ? "T" : "F", soft);
    default: return seek(key.as_text(), soft);
  }
}

Status Area::locate_from_here() {
  found_ = false;
  while (!eof()) {
    if (condition_(*this)) {
      found_ = true;
      return {};
    }
    if (Status s = skip(1); !s) return s;
  }
  return {};
}

Status Area::locate(std::function<bool(const Area&)> condition) {
  condition_ = std::move(condition);
  if (Status s = go_top(); !s) return s;
  return locate_from_here();
}

Status Area::continue_locate() {
  if (!condition_) return Status::error("there is no search to continue in work area " + std::to_string(number_));
  if (Status s = skip(1); !s) return s;
  return locate_from_here();
}

bool Area::eof() const { return !table_ || at_->eof; }
bool Area::bof() const { return !table_ || at_->bof; }
std::uint32_t Area::recno() const { return table_ ? at_->recno : 0; }
bool Area::deleted() const { return table_ && !at_->eof && at_->record[0] == '*'; }
bool Area::file_locked() const { return table_ && table_->file_locked(); }

std::uint32_t Area::reccount() {
  if (!table_) return 0;
  if (Status s = table_->reload_count(); !s) error_ = s.message();
  return table_->known_count();
}

const Schema& Area::schema() const {
  static const Schema none;
  return table_ ? table_->schema() : none;
}

int Area::field_count() const { return static_cast<int>(schema().fields.size()); }

int Area::field_pos(std::string_view name) const {
  if (!table_) return 0;
  std::optional<std::size_t> i = table_->field_names().find(name);
  return i ? static_cast<int>(*i) + 1 : 0;
}

Status Area::check_field(int pos, const Field*& out) const {
  if (Status s = require_table(); !s) return s;
  if (pos < 1 || pos > field_count()) {
    return Status::error(alias_ + " has no field number " + std::to_string(pos));
  }
  out = &schema().fields[static_cast<std::size_t>(pos - 1)];
  return {};
}

void Area::note_invalid(const Field& f) const {
  error_ = table_->label() + ": field " + f.name + " of record " + std::to_string(at_->recno) +
           " holds text that is not a valid value";
}

// One named value and one return, so that it is built where the caller
// wants it rather than copied there.
Value Area::field_value(const Field& f) const {
  bool valid = false;
  Value v = decode_value(f, at_->record, &valid);
  if (!valid) note_invalid(f);
  return v;
}

Value Area::get(int pos) const {
  if (!table_ || pos < 1 || pos > field_count()) {
    const Field* unused = nullptr;
    error_ = check_field(pos, unused).message();
    return Value();
  }
  return field_value(table_->schema().fields[static_cast<std::size_t>(pos - 1)]);
}

Value Area::get(std::string_view name) const {
  const int pos = field_pos(name);
  if (pos == 0 && table_) {
    error_ = alias_ + " has no field " + std::string(name);
    return Value();
  }
  return get(pos);
}

Decimal Area::number(int pos) const {
  if (!table_ || pos < 1 || pos > field_count()) return get(pos).as_number();
  const Field& f = table_->schema().fields[static_cast<std::size_t>(pos - 1)];
  if (f.type != 'N') return get(pos).as_number();
  const std::string_view text = std::string_view(at_->record).substr(static_cast<std::size_t>(f.offset),
                                                                      static_cast<std::size_t>(f.length));
  Decimal fixed;
  if (parse_fixed_number(text.data(), text.data() + text.size(), f.decimals, fixed)) return fixed;
  const std::optional<Decimal> n = Decimal::parse(text);
  if (!n) note_invalid(f);
  return n.value_or(Decimal());
}

Decimal Area::number(std::string_view name) const {
  const int pos = field_pos(name);
  if (pos == 0) return get(name).as_number();
  return number(pos);
}

// Every value is checked before anything is written, then all of them go
// to the file in one write of the record.
Status Area::write_fields(const std::vector<std::pair<const Field*, const Value*>>& values) {
  if (at_->eof) return Status::error(table_->label() + ": there is no current record to write");
  std::string probe = at_->record, error;
  for (const auto& [f, v] : values) {
    if (!encode_field(*f, *v, probe, &error)) return Status::error(table_->label() + ": " + error);
  }
  auto change = [&](std::string& record) {
    for (const auto& [f, v] : values) encode_field(*f, *v, record, nullptr);
    return Status();
  };
  return table_->update(*at_, change);
}

Status Area::put(int pos, const Value& v) {
  const Field* f = nullptr;
  if (Status s = check_field(pos, f); !s) return s;
  return write_fields({{f, &v}});
}

Status Area::put(std::string_view name, const Value& v) {
  return replace({{name, v}});
}

Status Area::replace(std::initializer_list<std::pair<std::string_view, Value>> values) {
  if (Status s = require_table(); !s) return s;
  std::vector<std::pair<const Field*, const Value*>> fields;
  for (const auto& [name, v] : values) {
    const int pos = field_pos(name);
    if (pos == 0) return Status::error(alias_ + " has no field " + std::string(name));
    fields.emplace_back(&schema().fields[static_cast<std::size_t>(pos - 1)], &v);
  }
  return write_fields(fields);
}

Status Area::set_deleted(bool deleted) {
  if (Status s = require_table(); !s) return s;
  if (at_->eof) return Status::error(table_->label() + ": there is no current record");
  auto change = [deleted](std::string& record) {
    record[0] = deleted ? '*' : ' ';
    return Status();
  };
  return table_->update(*at_, change);
}

Status Area::delete_record() { return set_deleted(true); }
Status Area::recall() { return set_deleted(false); }

Status Area::append_blank() {
  if (Status s = require_table(); !s) return s;
  std::uint32_t recno = 0;
  std::string blank = blank_record(table_->schema());
  if (Status s = table_->append(blank, recno); !s) return s;
  at_->recno = recno;
  at_->record = std::move(blank);
  at_->key_order = -1;
  at_->eof = at_->bof = false;
  return {};
}

Status Area::zap() {
  if (Status s = require_table(); !s) return s;
  if (Status s = table_->zap(); !s) return s;
  return go_top();
}

Status Area::commit() {
  if (Status s = require_table(); !s) return s;
  return table_->commit();
}

Status Area::reread() {
  if (Status s = table_->reload_count(); !s) return s;
  return at_->eof ? Status() : table_->go(at_->recno, *at_);
}

Status Area::lock_record() {
  if (Status s = require_table(); !s) return s;
  if (at_->eof) return Status::error(table_->label() + ": there is no current record to lock");
  if (Status s = table_->lock_record(at_->recno); !s) return s;
  return reread();
}

Status Area::lock_file() {
  if (Status s = require_table(); !s) return s;
  if (Status s = table_->lock_file(); !s) return s;
  return reread();
}

void Area::unlock() {
  if (table_) table_->unlock();
}

void Area::set_append_hook(std::function<void()> hook) {
  if (table_) table_->set_append_hook(std::move(hook));
}

ReadRun::ReadRun(Area& area) : area_(area) {
  if (!area_.table_ || area_.table_->exclusive()) return;
  area_.table_->begin_run();
  opened_ = area_.opened_;
}

ReadRun::~ReadRun() {
  if (opened_ != 0 && area_.table_ && area_.opened_ == opened_) area_.table_->end_run();
}

WorkAreas::WorkAreas(std::filesystem::path dir, Clock clock) : dir_(std::move(dir)), clock_(clock) {
  for (int n = 0; n <= kAreas; ++n) areas_.push_back(std::make_unique<Area>(*this, n));
}

WorkAreas::~WorkAreas() = default;

Area& WorkAreas::area(int number) {
  return *areas_[number >= 1 && number <= kAreas ? static_cast<std::size_t>(number) : 0];
}

Status WorkAreas::select(int number) {
  if (number < 1 || number > kAreas) return Status::error("there is no work area " + std::to_string(number));
  selected_ = number;
  return {};
}

Status WorkAreas::select(std::string_view alias) {
  Area* a = find(alias);
  if (!a) return Status::error("no work area has the alias " + std::string(alias));
  selected_ = a->number();
  return {};
}

Area* WorkAreas::find(std::string_view alias) {
  const std::string wanted = upper(alias);
  for (auto& a : areas_) {
    if (a->used() && a->alias() == wanted) return a.get();
  }
  return nullptr;
}

void WorkAreas::close_all() {
  for (auto& a : areas_) a->close();
  selected_ = 1;
}

void WorkAreas::unlock_all() {
  for (auto& a : areas_) a->unlock();
}

Status WorkAreas::commit_all() {
  for (auto& a : areas_) {
    if (!a->used()) continue;
    if (Status s = a->commit(); !s) return s;
  }
  return {};
}

}  // namespace tv::table
