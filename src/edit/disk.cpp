// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "inspect/regular_file.h"
#include "inspect/texts.h"
#include "io/file_ops.h"
#include "io/interrupt.h"
#include "io/stale_files.h"
#include "io/target_writer.h"
#include "run/file_reasons.h"

namespace brovik::edit {

namespace {

// Reads a file whole into memory, writes one out whole, and tells whether a file is still the one
// seen earlier. The read and the write return false on failure and leave a German reason in `why`;
// the \x escapes are single Latin-1 bytes. The path helpers split and join names as text, and
// their results also serve the search for leftover temporaries.
bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

std::string reason_of(int error) {
  switch (error) {
    case ENOSPC: return "kein Platz mehr auf dem Datentr\xE4ger";
    case EDQUOT: return "das Kontingent auf dem Datentr\xE4ger ist ersch\xF6pft";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case EROFS: return "der Datentr\xE4ger ist schreibgesch\xFCtzt";
    case EEXIST: return "eine Datei dieses Namens gibt es schon";
    case ENOENT:
    case ENOTDIR: return "der Ordner ist nicht mehr da";
    case EINTR: return "unterbrochen";
    case EIO: return "Ein-/Ausgabefehler";
    default: return "Fehler " + inspect::decimal(static_cast<std::uint64_t>(error));
  }
}

// The change time counts too, so a rewrite that keeps the size and restores the modification time
// still differs. The mode is not compared.
bool Identity::same_as(const Identity& o) const {
  return device == o.device && inode == o.inode && size == o.size && same_time(modified, o.modified) &&
         same_time(changed, o.changed);
}

bool identity_of(const std::string& path, Identity& identity) {
  struct stat st {};
  if (file_ops().stat(path.c_str(), &st) != 0) return false;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.size = st.st_size;
  identity.modified = st.st_mtim;
  identity.changed = st.st_ctim;
  // Keeps the permission, set-id and sticky bits and drops the file type.
  identity.mode = st.st_mode & 07777;
  return true;
}

bool read_whole(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes, std::string& why) {
  inspect::RegularFile file;
  if (const inspect::OpenError e = file.open(path); e != inspect::OpenError::none) {
    why = "nicht gelesen: " + std::string(inspect::open_error_text(e));
    return false;
  }
  // Tested before the reserve, so an oversized file takes no buffer; exactly `limit` bytes still
  // pass.
  if (file.size() > limit) {
    why = "zu gro\xDF zum Bearbeiten: " + inspect::decimal(file.size()) + " Bytes, h\xF6" "chstens " +
          inspect::decimal(limit);
    return false;
  }
  bytes.clear();
  bytes.reserve(file.size());
  // An empty chunk ends the loop after a read error as well, hence the test below; `bytes` may
  // then hold a partial file.
  for (std::span<const std::uint8_t> chunk = file.next(); !chunk.empty(); chunk = file.next())
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  if (file.read_failed()) {
    why = "nicht gelesen: Lesefehler";
    return false;
  }
  return true;
}

bool write_whole_file(const std::string& path, std::span<const std::uint8_t> bytes, mode_t new_file_mode,
                      std::string& why) {
  TargetWriter target;
  if (target.create(path, nullptr, new_file_mode) != StageStatus::ok) {
    // In the words the conversions use for a file they cannot create.
    const std::string words = refusal_words(target.refusal());
    why = words.empty() ? std::string("nicht angelegt") : "nicht angelegt: " + words;
    return false;
  }
  target.out().write_range(bytes);
  const bool full = target.out().status() == kStreamShortWrite;
  if (!target.finish(true)) {
    // A short write is reported as a full disk, even when an interrupt was caught too.
    why = full ? reason_of(ENOSPC) : caught_interrupt() != 0 ? reason_of(EINTR) : "Schreibfehler";
    return false;
  }
  return true;
}

void remove_stale_saves(const std::string& path) {
  const std::string name = name_of(path);
  const std::string backup = name + ".bak";
  remove_stale_temporaries(folder_of(path), [&](std::string_view base) {
    // For "a.bin" this accepts "a.bin", "a.bin.bak" and "a.bin.bak.12", but neither "a.bin.bak."
    // nor "a.bin.bak.1x".
    if (base == name || base == backup) return true;
    // NAME.bak.1, NAME.bak.2, ...
    if (base.size() <= backup.size() + 1 || base.substr(0, backup.size() + 1) != backup + ".") return false;
    const std::string_view number = base.substr(backup.size() + 1);
    return number.find_first_not_of("0123456789") == std::string_view::npos;
  });
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/a.bin" lies in the root; the substr below would give an empty folder.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string path_in(const std::string& folder, const std::string& name) {
  // Undoes folder_of's "." for a bare name. `folder` must not be empty, because back() needs a
  // character.
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool name_taken(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link counts as taken, as does any error but ENOENT.
  return file_ops().lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace brovik::edit
