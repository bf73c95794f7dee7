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

namespace brovik::edit {

namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Why a call failed, in the user's words.
std::string reason(int error) {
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

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t w = file_ops().write(fd, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno == EINTR && caught_interrupt() == 0) continue;
      return false;
    }
    if (w == 0) {
      errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(w));
  }
  return true;
}

// Stores the folder's entries (a new name in it).
bool store_folder(const std::string& folder) {
  const int fd = file_ops().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = file_ops().fsync(fd) == 0;
  const int error = errno;
  file_ops().close(fd);
  errno = error;
  return ok;
}

// Writes, stores and closes the open new file `path`; on failure deletes it.
bool finish_new(int fd, const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode, std::string& why) {
  bool ok = write_all(fd, bytes);
  if (ok) ok = file_ops().fsync(fd) == 0;
  if (ok) ok = file_ops().fchmod(fd, mode & 07777) == 0;
  int error = errno;
  if (file_ops().close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    file_ops().unlink(path.c_str());
    forget_own_file(path);
    why = "Schreibfehler: " + reason(error);
  }
  return ok;
}

}  // namespace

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
  identity.mode = st.st_mode & 07777;
  return true;
}

bool read_whole(const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes, std::string& why) {
  inspect::RegularFile file;
  if (const inspect::OpenError e = file.open(path); e != inspect::OpenError::none) {
    why = "nicht gelesen: " + std::string(inspect::open_error_text(e));
    return false;
  }
  if (file.size() > limit) {
    why = "zu gro\xDF zum Bearbeiten: " + inspect::decimal(file.size()) + " Bytes, h\xF6" "chstens " +
          inspect::decimal(limit);
    return false;
  }
  bytes.clear();
  bytes.reserve(file.size());
  for (std::span<const std::uint8_t> chunk = file.next(); !chunk.empty(); chunk = file.next())
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  if (file.read_failed()) {
    why = "nicht gelesen: Lesefehler";
    return false;
  }
  return true;
}

bool write_new_file(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode, std::string& why) {
  const int fd = file_ops().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "nicht angelegt: " + reason(errno);
    return false;
  }
  note_own_file(path);
  if (!finish_new(fd, path, bytes, mode, why)) return false;
  forget_own_file(path);
  if (!store_folder(folder_of(path))) {
    why = "der Ordner konnte nicht auf die Platte geschrieben werden: " + reason(errno);
    file_ops().unlink(path.c_str());
    return false;
  }
  return true;
}

bool replace_file(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode, std::string& why) {
  Identity old;
  const mode_t final_mode = identity_of(path, old) ? old.mode : mode;
  const std::string temporary = path + "." + inspect::decimal(static_cast<std::uint64_t>(::getpid())) + ".tmp";
  const int fd = file_ops().open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "die tempor\xE4re Datei wurde nicht angelegt: " + reason(errno);
    return false;
  }
  note_own_file(temporary);
  if (!finish_new(fd, temporary, bytes, final_mode, why)) return false;
  if (caught_interrupt() != 0 || file_ops().rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = caught_interrupt() != 0 ? EINTR : errno;
    file_ops().unlink(temporary.c_str());
    forget_own_file(temporary);
    why = "nicht umbenannt: " + reason(error);
    return false;
  }
  forget_own_file(temporary);
  // The file has its name now: a folder that cannot be stored is said, but
  // the file is written.
  why.clear();
  if (!store_folder(folder_of(path)))
    why = "der Ordner konnte nicht auf die Platte geschrieben werden: " + reason(errno);
  return true;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string path_in(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool name_taken(const std::string& path) {
  struct stat st {};
  return file_ops().lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace brovik::edit
