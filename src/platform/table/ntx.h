// NTX-format indexes (the system names their files .NDX): a B-tree of
// (key, record number) entries in 1024-byte pages behind a header page that
// holds the key expression and a version counter. Several processes share one
// index file: each change raises the counter, and refresh() notices another
// process's change and forgets what it had cached.
//
// The index knows nothing of locks. Whoever calls insert(), remove() or
// build() holds the lock that keeps other writers and readers of this index
// out for the length of the call, and calls refresh() after taking a lock and
// before reading, so that what it reads is the latest complete state.
//
// Errors: a call that fails returns false or nullopt with *error set. An I/O
// failure gives the file layer's message; anything wrong in the file's
// contents gives a message naming the index file and saying it is damaged,
// after which the rebuild of file maintenance (build()) is the remedy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/table/file.h"
#include "platform/table/keyexpr.h"
#include "platform/table/schema.h"

namespace tv::table {

// Entries for NtxIndex::build(), packed end to end at one width: the key's
// bytes, the record number big-endian, zeros to a multiple of eight. So
// packed, (key, record number) order is the order of the bytes, and a sort
// moves fixed-size runs instead of strings.
class PackedEntries {
 public:
  explicit PackedEntries(std::size_t key_size, std::size_t reserve = 0);
  // `key` is cut or padded with zeros to the key size.
  void add(std::string_view key, std::uint32_t recno);
  std::size_t size() const { return bytes_.size() / width_; }
  std::size_t key_size() const { return key_size_; }
  std::string_view key(std::size_t i) const { return {bytes_.data() + i * width_, key_size_}; }
  std::uint32_t recno(std::size_t i) const;
  // In order, each entry once; in a unique index each key once, with the
  // lowest record number offered.
  void sort_unique(bool unique);

 private:
  std::size_t key_size_;
  std::size_t width_;
  std::string bytes_;
};

class NtxIndex {
 public:
  // A new empty index on `file` (whose previous contents are dropped), keyed
  // by `key_text` over `schema`. Unique indexes keep one entry per key value:
  // the lowest record number among those offered.
  // Without `write`, nothing is written until build(), which must come
  // before anything else is asked of it: the file keeps what it held until
  // the new index is whole.
  static std::unique_ptr<NtxIndex> create(std::unique_ptr<File> file, std::string_view key_text,
                                          const Schema& schema, bool unique, std::string* error, bool write = true);
  // An existing index. Refused with a message when the header is damaged,
  // its key expression does not parse against `schema`, or the key size it
  // records is not the expression's.
  // With `salvage`, a file whose header still names a key that parses
  // against `schema` is opened even when the rest cannot be trusted (a
  // change left half-written, a damaged page): needs_rebuild() is then set,
  // and nothing but build() may be asked of it.
  static std::unique_ptr<NtxIndex> open(std::unique_ptr<File> file, const Schema& schema, std::string* error,
                                        bool salvage = false);

  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const KeyExpr& key() const;
  bool unique() const;

  // Replaces every entry with `entries` (any order, duplicates allowed):
  // index creation and reindex. The pages are written bottom-up, full,
  // under a name of their own beside the file, which then takes the
  // file's name; other opens of the old file find it marked and open the
  // name again at their next refresh.
  bool build(std::vector<std::pair<std::string, std::uint32_t>> entries, std::string* error);
  bool build(PackedEntries& entries, std::string* error);
  // The number of entries the header records, when it records one (an
  // index written by another program may not).
  std::optional<std::uint32_t> entry_count() const;
  // Whether the tree holds no entry; false with *error set on damage.
  bool empty(std::string* error);
  // Brackets the inserts and removals that go with one change of the table
  // (or one run of appends): from begin_change() the header says the index
  // is being written, so a process that dies before end_change() leaves an
  // index that every later open or refresh finds in need of a rebuild.
  // Outside a bracket each insert or removal is bracketed alone.
  bool begin_change(std::string* error);
  bool end_change(std::string* error);
  // Whether anything in the file was found damaged since it was opened or
  // last built: only build() may be asked of it then. A refresh that finds
  // the header rewritten whole by another open (its rebuild) clears it, as
  // does build().
  bool needs_rebuild() const;
  // For damage the table layer finds (an entry past the end of the table).
  void set_needs_rebuild();
  // Adds (key, recno); an entry already there is left alone. In a unique
  // index a key already present keeps the lower of the two record numbers.
  // `key` must be key().key_size() bytes.
  bool insert(std::string_view key, std::uint32_t recno, std::string* error);
  // Takes (key, recno) out. True as well when it was not there (a record
  // whose key a unique index left out); false only on an error.
  bool remove(std::string_view key, std::uint32_t recno, std::string* error);

  // Entries are ordered by key bytes compared as unsigned, then by record
  // number, so equal keys come in record-number order. nullopt with an empty
  // *error means there is no such entry.
  struct Entry {
    std::string key;
    std::uint32_t recno = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  std::optional<Entry> first(std::string* error);
  std::optional<Entry> last(std::string* error);
  // The entry right after (key, recno) / right before it; the given entry
  // need not be in the index. A scan that steps from the entry it was given
  // last continues from where it stopped instead of starting from the root.
  std::optional<Entry> next(const Entry& after, std::string* error);
  std::optional<Entry> prev(const Entry& before, std::string* error);
  // next() or prev() with no Entry made: (key, recno) names the entry to
  // step from and takes the one stepped to, written over key's bytes. False
  // with *error on an error; true with `found` false when there is no entry
  // that way, key and recno then left as they were.
  bool step(bool forward, std::string& key, std::uint32_t& recno, bool& found, std::string* error);
  // The first entry whose key, compared on the prefix's length, is not below
  // `key_prefix` (a soft seek: the caller checks for an exact match).
  std::optional<Entry> seek(std::string_view key_prefix, std::string* error);

  // Re-reads the header; when another process changed the index since, the
  // cached pages are dropped. False with *error when the header is now
  // unreadable or damaged.
  bool refresh(std::string* error);

  File& file();

  class Impl;

 private:
  explicit NtxIndex(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tv::table
