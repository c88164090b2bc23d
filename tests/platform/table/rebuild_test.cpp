// Index builds and rebuilds as kills and full disks meet them at every
// write, the checks every open makes of an index against its table, and the
// end mark of a table after a full disk.
//
// What an index holds is read here from its bytes by a reader of its own,
// and what it should hold from the table's bytes: each key is a run of the
// record's own fields, so nothing here asks the engine what a key is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/table/dbf.h"
#include "platform/table/dbtable.h"
#include "platform/table/fault_file.h"
#include "table_fixture.h"

namespace tv::table::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

// flag, RENTANUM 1-3, DECLANUM 4, APARTADO 5-6, CLAVE 7-8.
const std::vector<Field> kFields = {
    {"RENTANUM", 'N', 3, 0}, {"DECLANUM", 'N', 1, 0}, {"APARTADO", 'C', 2, 0}, {"CLAVE", 'C', 2, 0}};
const char* const kKeys[3] = {"str(RENTANUM,3)+str(DECLANUM,1)+APARTADO", "str(RENTANUM,3)+APARTADO+str(DECLANUM,1)",
                              "str(RENTANUM,3)+str(DECLANUM,1)+CLAVE"};
const char* const kNames[3] = {"T1.NDX", "T2.NDX", "T3.NDX"};

std::string key_of(int order, const std::string& r) {
  switch (order) {
    case 0: return r.substr(1, 3) + r.substr(4, 1) + r.substr(5, 2);
    case 1: return r.substr(1, 3) + r.substr(5, 2) + r.substr(4, 1);
    default: return r.substr(1, 3) + r.substr(4, 1) + r.substr(7, 2);
  }
}

std::string record(int n) {
  static const char* const sections[] = {"A1", "B2", "C1", "F2", "J4"};
  char buf[16];
  std::snprintf(buf, sizeof buf, " %3d%1d%-2s%c%c", 1 + n % 97, n % 4, sections[n % 5], 'A' + n % 26, 'A' + n / 26 % 26);
  return std::string(buf, 9);
}

unsigned get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t get32(const std::string& b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }

// The records of a table file, each with its flag.
std::vector<std::string> records_of(const std::string& dbf) {
  const std::uint32_t count = get32(dbf, 4);
  const unsigned header = get16(dbf, 8), length = get16(dbf, 10);
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(dbf.substr(header + i * length, length));
  return out;
}

// What an index of order `order` over these records must hold, in order.
Entries expected(const std::vector<std::string>& records, int order) {
  Entries e;
  for (std::size_t i = 0; i < records.size(); ++i) e.emplace_back(key_of(order, records[i]), i + 1);
  std::sort(e.begin(), e.end());
  return e;
}

// The entries of an index file in tree order, or nullopt when the file is
// not a whole index: short, its counter odd (a change under way), marked as
// replaced, or a page out of place.
std::optional<Entries> entries_of(const std::string& ntx) {
  if (ntx.size() < 1024 || ntx.size() % 1024 != 0 || get16(ntx, 0) != 6 || get16(ntx, 2) % 2 != 0 ||
      ntx[284] != 0)
    return std::nullopt;
  const unsigned ks = get16(ntx, 14);
  Entries out;
  bool ok = true;
  auto walk = [&](auto& self, std::uint32_t page, int depth) -> void {
    if (!ok) return;
    if (page == 0 || page % 1024 != 0 || page + 1024 > ntx.size() || depth > 20) {
      ok = false;
      return;
    }
    const unsigned n = get16(ntx, page);
    for (unsigned i = 0; i <= n; ++i) {
      const std::size_t item = page + get16(ntx, page + 2 + 2 * i);
      if (const std::uint32_t child = get32(ntx, item); child != 0) self(self, child, depth + 1);
      if (i < n) out.emplace_back(ntx.substr(item + 8, ks), get32(ntx, item + 4));
    }
  };
  walk(walk, get32(ntx, 4), 0);
  if (!ok) return std::nullopt;
  return out;
}

class Rebuild : public ::testing::Test {
 protected:
  // T.DBF with `n` records and its three indexes, whole and synced.
  void make(MemStore& store, int n) {
    Schema schema;
    std::string error;
    ASSERT_TRUE(make_schema(kFields, schema, &error)) << error;
    ASSERT_OK(DbTable::create(store.open("T.DBF", OpenMode::CreateTruncate, nullptr), schema, kToday));
    std::unique_ptr<DbTable> t = open(store, Access::Exclusive);
    ASSERT_TRUE(t);
    for (int i = 0; i < n; ++i) {
      std::uint32_t recno = 0;
      ASSERT_OK(t->append(record(i), recno));
    }
    ASSERT_OK(t->create_indexes(new_indexes(store)));
    ASSERT_OK(t->commit());
  }
  static std::unique_ptr<DbTable> open(MemStore& store, Access access) {
    std::unique_ptr<DbTable> t;
    std::string notice;
    Status s = DbTable::open(store.open("T.DBF", OpenMode::ReadWrite, nullptr), access, kToday, t, &notice);
    EXPECT_OK(s);
    return t;
  }
  static std::vector<DbTable::NewIndex> new_indexes(MemStore& store) {
    std::vector<DbTable::NewIndex> news;
    for (int i = 0; i < 3; ++i) {
      IoError io;
      std::unique_ptr<File> f = store.open(kNames[i], OpenMode::ReadWrite, &io);
      if (!f) f = store.open(kNames[i], OpenMode::CreateNew, &io);
      news.push_back({std::move(f), kKeys[i], false});
    }
    return news;
  }
  // Opens the three indexes as a program starting does; the names of those
  // it had to rebuild.
  static std::vector<std::string> open_indexes(MemStore& store, DbTable& t, bool may_fail = false) {
    for (const char* name : kNames) {
      std::unique_ptr<NtxIndex> idx;
      Status s = t.open_index(store.open(name, OpenMode::ReadWrite, nullptr), idx);
      if (!may_fail) {
        EXPECT_OK(s) << name;
      }
      if (idx) t.add_index(std::move(idx));
    }
    return t.take_rebuilt();
  }
  // Every index holds exactly the table's records.
  static void expect_in_step(const MemStore& store, const std::string& when) {
    const std::vector<std::string> records = records_of(store.contents("T.DBF"));
    for (int i = 0; i < 3; ++i) {
      std::optional<Entries> got = entries_of(store.contents(kNames[i]));
      ASSERT_TRUE(got) << kNames[i] << " is not a whole index " << when;
      EXPECT_EQ(*got, expected(records, i)) << kNames[i] << " " << when;
    }
  }
  static void copy(const MemStore& from, MemStore& to) {
    for (const std::string& name : from.names()) to.put(name, from.contents(name));
  }
};

// A rebuild stopped at its Nth write, by a kill after it or by a full disk
// at it, for every N: the table is as it was, every file under an index's
// name is the old one (perhaps marked as replaced, which the next open
// rebuilds) or the new one whole, and after the next open every index holds
// exactly the records.
TEST_F(Rebuild, StoppedAtEveryWriteEveryIndexAgreesWithItsTableAtTheNextOpen) {
  MemStore base;
  make(base, 300);
  const std::string table = base.contents("T.DBF");
  MemStore damaged;  // an index that a writer killed in a change left
  copy(base, damaged);
  std::string bytes = damaged.contents(kNames[1]);
  bytes[2] = static_cast<char>(bytes[2] | 1);
  damaged.put(kNames[1], bytes);
  const struct {
    const char* what;
    const MemStore& from;
    std::function<Status(MemStore&, DbTable&)> run;
  } operations[] = {
      {"the rebuild of menu 5", base,
       [](MemStore& store, DbTable& t) { return t.create_indexes(new_indexes(store)); }},
      {"a reindex", base,
       [](MemStore& store, DbTable& t) {
         open_indexes(store, t, true);
         return t.reindex();
       }},
      {"the rebuild of a damaged index at its open", damaged,
       [](MemStore& store, DbTable& t) {
         open_indexes(store, t, true);
         return Status();
       }},
  };
  for (const auto& op : operations) {
    for (bool kill : {true, false}) {
      // How many writes the operation makes when nothing stops it.
      std::uint64_t writes = 0;
      {
        MemStore dry;
        copy(op.from, dry);
        std::unique_ptr<DbTable> t = open(dry, Access::Shared);
        const std::uint64_t before = dry.writes();
        ASSERT_OK(op.run(dry, *t));
        writes = dry.writes() - before;
        ASSERT_GT(writes, 3u) << op.what;
      }
      for (std::uint64_t n = 1; n <= writes; ++n) {
        const std::string when = std::string("after ") + op.what + (kill ? " was killed after write " : " failed at write ") +
                                 std::to_string(n);
        MemStore store;
        copy(op.from, store);
        {
          std::unique_ptr<DbTable> t = open(store, Access::Shared);
          const std::uint64_t at = store.writes() + n;
          if (kill) store.kill_after(at);
          else store.fail_from(at);
          op.run(store, *t);
          store.kill();
        }
        store.kill_after(std::nullopt);
        store.fail_from(std::nullopt);
        EXPECT_EQ(store.contents("T.DBF"), table) << when;
        for (const char* name : kNames) {
          const std::string bytes = store.contents(name);
          const bool marked = bytes.size() >= 1024 && bytes[284] == 1;
          EXPECT_TRUE(bytes == op.from.contents(name) || marked || entries_of(bytes)) << name << " is partial " << when;
        }
        std::unique_ptr<DbTable> t = open(store, Access::Shared);
        open_indexes(store, *t);
        expect_in_step(store, when);
      }
    }
  }
}

// What the open of an index finds wrong and rebuilds, and what it leaves.
TEST_F(Rebuild, AnIndexWhoseEntriesDoNotMatchItsTableIsRebuiltAtItsOpen) {
  MemStore base;
  make(base, 200);
  MemStore other;  // the same table with fewer records
  make(other, 150);
  auto set_byte = [](std::string bytes, std::size_t at, char c) {
    bytes[at] = c;
    return bytes;
  };
  // An empty tree under a sound header: the root page with no items.
  auto emptied = [&](std::string bytes, bool counted) {
    const std::uint32_t root = get32(bytes, 4);
    bytes[root] = bytes[root + 1] = 0;
    const std::size_t slot0 = root + get16(bytes, root + 2);
    std::fill(bytes.begin() + static_cast<long>(slot0), bytes.begin() + static_cast<long>(slot0) + 4, '\0');
    for (int i = 0; i < 4; ++i) bytes[280 + i] = 0;
    return counted ? bytes : set_byte(bytes, 279, 0);
  };
  const std::string good = base.contents(kNames[0]);
  const struct {
    const char* what;
    std::string bytes;
    bool rebuilt;
  } cases[] = {
      {"a whole index", good, false},
      {"a whole index written by another program, which keeps no count", set_byte(good, 279, 0), false},
      {"an empty tree that counts no entry", emptied(good, true), true},
      {"an empty tree that keeps no count", emptied(good, false), true},
      {"the same table's index of fewer records", other.contents(kNames[0]), true},
      {"a count that is not the records'", set_byte(good, 280, static_cast<char>(good[280] + 1)), true},
  };
  for (const auto& c : cases) {
    MemStore store;
    copy(base, store);
    store.put(kNames[0], c.bytes);
    std::unique_ptr<DbTable> t = open(store, Access::Shared);
    const std::vector<std::string> rebuilt = open_indexes(store, *t);
    EXPECT_EQ(rebuilt, c.rebuilt ? std::vector<std::string>{kNames[0]} : std::vector<std::string>{}) << c.what;
    expect_in_step(store, c.what);
  }
}

// A unique index holds one entry a key, fewer than the records: that is
// no damage.
TEST_F(Rebuild, AUniqueIndexOfFewerEntriesThanRecordsIsLeftAsItIs) {
  MemStore store;
  make(store, 200);
  std::unique_ptr<DbTable> t = open(store, Access::Exclusive);
  std::vector<DbTable::NewIndex> one;
  one.push_back({store.open("U.NDX", OpenMode::CreateNew, nullptr), "str(RENTANUM,3)", true});
  ASSERT_OK(t->create_indexes(std::move(one)));
  const std::string built = store.contents("U.NDX");
  t.reset();
  t = open(store, Access::Shared);
  std::unique_ptr<NtxIndex> idx;
  ASSERT_OK(t->open_index(store.open("U.NDX", OpenMode::ReadWrite, nullptr), idx));
  EXPECT_FALSE(idx->needs_rebuild());
  EXPECT_EQ(idx->entry_count(), 97u);  // RENTANUM runs over 1..97
  EXPECT_EQ(store.contents("U.NDX"), built);
}

// The file of an index that another user rebuilt is replaced under its
// name: a user who had the old one open writes and reads the new one.
TEST_F(Rebuild, AUserWhoHadTheIndexOpenWhileAnotherRebuiltItWorksOnTheNewOne) {
  MemStore store;
  make(store, 200);
  std::unique_ptr<DbTable> first = open(store, Access::Shared);
  open_indexes(store, *first);
  Position at;
  ASSERT_OK(first->top(1, true, at));
  {
    std::unique_ptr<DbTable> second = open(store, Access::Shared);
    open_indexes(store, *second);
    ASSERT_OK(second->reindex());
  }
  std::uint32_t recno = 0;
  ASSERT_OK(first->append(record(500), recno));
  EXPECT_EQ(recno, 201u);
  expect_in_step(store, "after an append over an index another user rebuilt");
  bool found = false;
  ASSERT_OK(first->seek(1, key_of(0, record(500)), false, true, at, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(at.recno, 201u);
}

// A save that meets a full disk writes part of its record over the end
// mark before it fails: the table is put back as it was, end mark and all.
// A table left without its mark by a program of another time gets it back
// at its open, shared or alone.
TEST_F(Rebuild, TheEndMarkOfATableOutlastsAFullDisk) {
  MemStore store;
  make(store, 20);
  const std::string table = store.contents("T.DBF");
  ASSERT_EQ(table.back(), kEndOfData);
  {
    std::unique_ptr<DbTable> t = open(store, Access::Shared);
    open_indexes(store, *t);
    std::uint64_t used = 0;
    for (const std::string& name : store.names()) used += store.contents(name).size();
    store.set_capacity(used + 4);  // room for part of the record only
    std::uint32_t recno = 0;
    Status s = t->append(record(99), recno);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("No space"), std::string::npos) << s.message();
    store.set_capacity(std::nullopt);
  }
  EXPECT_EQ(store.contents("T.DBF"), table);

  // Cut off, or with part of a record after the last one.
  const std::string without = table.substr(0, table.size() - 1);
  for (const std::string& left : {without, without + "  4"}) {
    for (Access access : {Access::Shared, Access::Exclusive}) {
      store.put("T.DBF", left);
      std::unique_ptr<DbTable> t = open(store, access);
      ASSERT_TRUE(t);
      EXPECT_EQ(store.contents("T.DBF"), table);
    }
  }
}

}  // namespace
}  // namespace tv::table::test
