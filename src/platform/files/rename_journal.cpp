// Renames that must happen all or not at all. The journal holds one line
// per rename ("R<tab>from<tab>to") and one per file to erase once they are
// all done ("E<tab>name"). How far a killed program got is read from the
// folder itself: since no source is the target of an earlier rename, the
// last rename done is the last one whose source is gone.
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace tv::files {

namespace {

struct Plan {
  std::vector<Rename> renames;
  std::vector<std::string> erase_after;
};

std::string text_of(const Plan& p) {
  std::string out;
  for (const Rename& r : p.renames) out += "R\t" + r.from + "\t" + r.to + "\n";
  for (const std::string& e : p.erase_after) out += "E\t" + e + "\n";
  return out;
}

bool plan_of(const std::string& text, Plan& p) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // a journal cut short is no journal
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t tab1 = line.find('\t');
    if (tab1 != 1) return false;
    if (line[0] == 'E') {
      p.erase_after.push_back(line.substr(2));
      continue;
    }
    const std::size_t tab2 = line.find('\t', 2);
    if (line[0] != 'R' || tab2 == std::string::npos) return false;
    p.renames.push_back({line.substr(2, tab2 - 2), line.substr(tab2 + 1)});
  }
  return true;
}

// How many renames were done: the last whose source is gone, and all
// before it.
std::size_t renames_done(const fs::path& dir, const Plan& p) {
  for (std::size_t k = p.renames.size(); k > 0; --k)
    if (!file_exists(dir / p.renames[k - 1].from)) return k;
  return 0;
}

// The first `done` renames put back, the last first.
bool undo(const fs::path& dir, const Plan& p, std::size_t done, std::string* error) {
  for (std::size_t k = done; k > 0; --k) {
    const Rename& r = p.renames[k - 1];
    if (!move_noreplace(dir / r.to, dir / r.from, error)) return false;
  }
  return true;
}

// The renames reach the disk before the journal goes (a power cut must not
// find the journal gone and half the renames undone), and the journal's
// removal before the step is taken as done.
bool finish(const fs::path& dir, std::string_view journal, const Plan& p, std::string* error) {
  sync_folder_of(dir / journal);
  for (const std::string& e : p.erase_after)
    if (!erase(dir / e, error)) return false;
  if (!erase(dir / journal, error)) return false;
  sync_folder_of(dir / journal);
  return true;
}

}  // namespace

bool run_renames(const fs::path& dir, std::string_view journal, const std::vector<Rename>& renames,
                 const std::vector<std::string>& erase_after, std::string* error) {
  const Plan plan{renames, erase_after};
  if (!write_atomically(dir / journal, text_of(plan), error)) return false;
  for (std::size_t k = 0; k < renames.size(); ++k) {
    if (move_noreplace(dir / renames[k].from, dir / renames[k].to, error)) continue;
    // The reason of the failure is what the caller tells; putting back is
    // what the next start retries when it fails too.
    if (undo(dir, plan, k, nullptr)) {
      sync_folder_of(dir / journal);
      erase(dir / journal);
    }
    return false;
  }
  // Every rename done is the step done: files set aside that cannot be
  // erased now go at the next recovery, with the journal.
  finish(dir, journal, plan, nullptr);
  return true;
}

bool recover_renames(const fs::path& dir, std::string_view journal, std::string* error) {
  const fs::path path = dir / journal;
  if (!file_exists(path)) return true;
  std::string text;
  if (!read_all(path, text, error)) return false;
  Plan plan;
  // A journal that was never written whole (write_atomically renames it
  // into place complete) cannot be met; one that is not ours is left alone.
  if (!plan_of(text, plan)) {
    if (error) *error = "unreadable journal " + path.string();
    return false;
  }
  const std::size_t done = renames_done(dir, plan);
  if (done == plan.renames.size() && done > 0) return finish(dir, journal, plan, error);
  if (!undo(dir, plan, done, error)) return false;
  sync_folder_of(path);
  if (!erase(path, error)) return false;
  sync_folder_of(path);
  return true;
}

}  // namespace tv::files
