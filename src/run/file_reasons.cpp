// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/file_reasons.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "io/file_ops.h"
#include "run/problem_lines.h"

namespace brovik {

namespace {

// Any attempt: the table's row is taken for every attempt.
constexpr FileAttempt kAnyAttempt = FileAttempt::none;

struct ReasonRow {
  FileAttempt attempt;  // kAnyAttempt: whatever was tried
  int error;
  std::string_view words;
};

// The first row that fits gives the words.
constexpr std::array<ReasonRow, 14> kReasons = {{
    {FileAttempt::read, ENOENT, "gibt es nicht"},
    {FileAttempt::create, ENOENT, "den Ordner gibt es nicht"},
    {kAnyAttempt, EISDIR, "ist ein Ordner"},
    {FileAttempt::read, EACCES, "keine Leserechte"},
    {FileAttempt::create, EACCES, "keine Schreibrechte im Ordner"},
    {FileAttempt::replace, EACCES, "keine Rechte, die Datei zu ersetzen"},
    {kAnyAttempt, EPERM, "nicht erlaubt"},
    {kAnyAttempt, ENOSPC, "der Datentr\xE4ger ist voll"},
    {kAnyAttempt, EDQUOT, "das Kontingent auf dem Datentr\xE4ger ist ersch\xF6pft"},
    {kAnyAttempt, EFBIG, "die Datei w\xE4re zu gro\xDF"},
    {FileAttempt::create, EEXIST, "gibt es schon (nicht von diesem Lauf)"},
    {kAnyAttempt, EROFS, "das Dateisystem ist nur lesbar"},
    {kAnyAttempt, ENAMETOOLONG, "der Name ist zu lang"},
    {kAnyAttempt, ENOTDIR, "ein Teil des Pfads ist kein Ordner"},
}};

constexpr std::string_view kNotRegular = "ist keine normale Datei";

}  // namespace

namespace {

// The symbolic name of an error, which does not depend on the locale (the
// system's message would): "Fehler EIO".
std::string error_name_words(int error) {
  std::string words = "Fehler ";
  if (const char* name = strerrorname_np(error); name != nullptr) {
    words.append(name);
  } else {
    words.append(std::to_string(error));
  }
  return words;
}

}  // namespace

std::string refusal_words(const FileRefusal& refusal) {
  if (!refusal.refused()) return {};
  if (refusal.not_regular) return std::string(kNotRegular);
  for (const ReasonRow& row : kReasons) {
    if (row.error == refusal.error && (row.attempt == kAnyAttempt || row.attempt == refusal.attempt))
      return std::string(row.words);
  }
  return error_name_words(refusal.error);
}

std::string lock_failure_words(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return "Ordner nicht lesbar";
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS: return "keine Sperren auf diesem Laufwerk";
    default: return error_name_words(error);
  }
}

void write_refusal_line(RunResults& run, Console& console, std::string_view name, const FileRefusal& refusal) {
  std::string after = "\": ";
  after.append(refusal_words(refusal));
  write_problem_line(run, console, ProblemLine{"   \"", std::string(name), std::move(after)});
}

bool refused_by_folder(const FileRefusal& refusal) {
  return refusal.attempt == FileAttempt::create && refusal.error == EACCES;
}

void write_folder_refusal_lines(RunResults& run, Console& console) {
  if (run.folder_refusal_shown) return;
  run.folder_refusal_shown = true;
  char folder[PATH_MAX];
  const std::string path = file_ops().realpath(".", folder) != nullptr ? std::string(folder) : std::string(".");
  write_problem_line(run, console, ProblemLine{"   Ordner \"", path, "\": keine Schreibrechte -"});
  write_problem_line(run, console, "   Brovik in einem Ordner starten, in dem Sie schreiben d\xFCrfen");
}

}  // namespace brovik
