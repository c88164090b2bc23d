#include "platform/memfile/memfile.h"

#include <cerrno>
#include <system_error>

#include "platform/files/files.h"
#include "platform/text/text.h"

namespace tv {

namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The file name as the user knows it, for the message on row 23.
std::string shown_name(const std::filesystem::path& path) { return upper(path.filename().string()); }

MemFileResult failure(MemFileStatus status, std::string message, std::string detail) {
  return MemFileResult{status, std::move(message), std::move(detail)};
}

}  // namespace

bool mem_mask_matches(std::string_view mask, std::string_view name) {
  // Greedy match with backtracking to the last "*": linear enough for masks
  // of a few characters and never recursive on hostile input.
  std::size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == '?' || fold(mask[m]) == fold(name[n]))) {
      ++m;
      ++n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool MemStore::exists(std::string_view name) const { return find(name) != nullptr; }

Value MemStore::get(std::string_view name) const {
  const Value* v = find(name);
  return v ? *v : Value();
}

Value* MemStore::find(std::string_view name) {
  auto it = vars_.find(upper(name));
  return it == vars_.end() ? nullptr : &it->second;
}

const Value* MemStore::find(std::string_view name) const {
  auto it = vars_.find(upper(name));
  return it == vars_.end() ? nullptr : &it->second;
}

Value& MemStore::set(std::string_view name, Value v) {
  Value& slot = vars_[upper(name)];
  slot = std::move(v);
  return slot;
}

bool MemStore::erase(std::string_view name) { return vars_.erase(upper(name)) > 0; }

std::vector<std::string> MemStore::names() const {
  std::vector<std::string> out;
  out.reserve(vars_.size());
  for (const auto& [name, value] : vars_) out.push_back(name);
  return out;
}

MemFileResult MemStore::save(const std::filesystem::path& path, std::string_view mask) const {
  std::string error;
  files::remove_stale_temporaries(path);
  if (files::write_atomically(path, encode(mask), &error)) return {};
  return failure(MemFileStatus::Unwritable, "¡ NO SE PUEDE GRABAR "_cp + shown_name(path) + " !", error);
}

MemFileResult MemStore::restore(const std::filesystem::path& path) {
  files::remove_stale_temporaries(path);  // what saves of dead programs left
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec)
    return failure(MemFileStatus::Missing, "¡ NO EXISTE "_cp + shown_name(path) + " !", path.string());
  std::string bytes, error;
  if (!files::read_all(path, bytes, &error))
    return failure(MemFileStatus::Unreadable, "¡ NO SE PUEDE LEER "_cp + shown_name(path) + " !", error);
  restore_bytes(bytes);
  return {};
}

}  // namespace tv
