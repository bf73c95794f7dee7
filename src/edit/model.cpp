// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/model.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <optional>

#include "console/cp1252_text.h"
#include "edit/conversions.h"
#include "edit/disk.h"
#include "edit/document.h"
#include "edit/reference.h"
#include "edit/verdict.h"
#include "formats/service_table.h"
#include "inspect/check_file.h"
#include "inspect/recognise.h"
#include "inspect/service_format.h"
#include "inspect/texts.h"
#include "io/folder_lock.h"

namespace brovik::edit {

namespace {

using inspect::decimal;

// The largest file the model holds: the long OTV source is 1.2 MB, a dbox
// list of 2,000 services 128 KB.
constexpr std::uint64_t kLargestFile = 4 * 1024 * 1024;
// A file that changes while it is read is read again, this often.
constexpr int kReadTries = 3;

// The file as one read found it, with what `brovik check` says of it.
struct Loaded {
  std::unique_ptr<Document> document;
  inspect::FileCheck check;
  Identity identity;
};

// Reads the file and checks it, until the file stayed the same meanwhile.
// nullopt with why not (Windows-1252).
std::optional<Loaded> load(const std::string& path, std::string& why) {
  // Each try starts with fresh bytes and identities. Only a change noticed during the try leads to
  // another; a failed read, a missing file or an unknown format ends the function at once.
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    Identity before, after;
    std::vector<std::uint8_t> bytes;
    if (!read_whole(path, kLargestFile, bytes, why)) return std::nullopt;
    if (!identity_of(path, before)) {
      why = "nicht gelesen: die Datei ist nicht mehr da";
      return std::nullopt;
    }
    // The size looked up must match the count of bytes read: 131,072 bytes read against a size of
    // 131,200 means the file grew, and the try is dropped.
    if (static_cast<std::uint64_t>(before.size) != bytes.size()) continue;  // it changed while it was read
    const inspect::Recognition what = inspect::recognise_whole(bytes);
    const std::optional<ServiceFormat> format = inspect::service_format(what);
    if (!format) {
      why = "unbekanntes Format (" + what.reason + ")";
      return std::nullopt;
    }
    Loaded loaded;
    // The check is given the path, not the bytes above, so it looks at the file on its own. The
    // identities on both sides of it must agree, or its verdict could belong to another state of
    // the file than the document.
    loaded.check = inspect::check_file(path);
    if (!identity_of(path, after) || !after.same_as(before)) continue;
    if (!loaded.check.readable()) continue;
    loaded.document = std::make_unique<Document>(std::move(bytes), *format);
    // This identity becomes State::disk: a save compares the file with it before overwriting, and
    // takes its permission bits for the files it creates.
    loaded.identity = after;
    return loaded;
  }
  why = "nicht gelesen: die Datei \xE4ndert sich, w\xE4hrend sie gelesen wird";
  return std::nullopt;
}

ServiceList service_list(List list) { return list == List::radio ? ServiceList::radio : ServiceList::tv; }

// "1 TV", "2 Radio", ..., or the number alone.
const std::string& type_text(std::uint8_t type) {
  // Built once, at the first call, and kept for the whole run, so the returned reference stays
  // valid. The 256 entries cover each value of the byte, which is why the index needs no range
  // check.
  static const std::array<std::string, 256> texts = [] {
    std::array<std::string, 256> t;
    for (std::size_t i = 0; i < t.size(); ++i) {
      t[i] = decimal(i);
      if (const std::string_view name = service_type_name(static_cast<std::uint8_t>(i)); !name.empty())
        t[i].append(" ").append(name);
    }
    return t;
  }();
  return texts[type];
}

// The names that "Speichern unter" refuses, and why (Windows-1252).
std::string refuse_new_name(std::string_view name) {
  if (name.empty()) return "Kein Dateiname angegeben";
  if (name.find('/') != std::string_view::npos) return "Nur ein Dateiname im selben Ordner, ohne \"/\"";
  // The two dots are refused anywhere in the name, so "a..bin" fails as well as "..". A single dot
  // is refused only when it is the whole name.
  if (name.find("..") != std::string_view::npos || name == ".") return "Kein \"..\" und kein \".\" als Dateiname";
  if (name.size() > 255) return "Der Dateiname ist zu lang (h\xF6" "chstens 255 Bytes)";
  for (const char c : name) {
    // Without the unsigned cast, bytes from 0x80 up could be negative as char and be taken for
    // control bytes; a name with umlauts would then be refused.
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F) return "Der Dateiname enth\xE4lt ein Steuerzeichen";
  }
  // Compared in lower case, so "TMP.BIN" is refused too. Only whole names count: "tmp.bin.old"
  // passes. The folding works on a copy; the name that gets written keeps its case.
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(cp1252_lower(static_cast<std::uint8_t>(c)));
  if (lower == "tmp.bin" || lower == "bin.tmp")
    return "tmp.bin und bin.tmp sind die Arbeitsdateien der Umsetzungen";
  return {};
}

}  // namespace

// Everything behind Model. The document, check, verdict, disk and saved_serial describe one file
// together: take() replaces them after a read, write() brings them up to date after a save. An
// operation that fails before those points must leave them alone, since the next save relies on
// them.
struct Model::State {
  Options options;
  std::string path;
  std::string folder;
  std::string opened_path;     // the file opened first: its .bak is made once
  std::unique_ptr<Document> document;
  inspect::FileCheck check;    // of the file as opened or last saved
  std::vector<std::string> verdict;
  Identity disk;               // the file on disk as last read or written
  // Counts what the caller could have seen, not the history: it goes up on undo, save and reload
  // too, and is not set back.
  std::uint64_t revision = 1;
  std::uint64_t saved_serial = 0;  // the document's state that the file on disk holds
  // Set once for the life of the model; neither a reload nor a save under a new name clears it.
  bool backup_made = false;
  // Empty means editable. refuse() and snapshot() test it, so the reason doubles as the flag.
  std::string read_only;       // UTF-8
  std::string message;         // UTF-8
  // The names as the page shows them, by id: the Windows-1252 name each
  // was made from and its UTF-8 form.
  mutable std::vector<std::pair<std::string, std::string>> shown;

  // Converts a name only when it is first shown or has changed since. Comparing with the source
  // name also catches changes made by undo and redo, so no operation has to clear the cache. An
  // empty UTF-8 form counts as not yet made. The id must be an index into the entries.
  const std::string& shown_name(std::uint32_t id) const {
    auto& [from, utf8] = shown[id];
    if (utf8.empty() || from != document->name(id)) {
      from = document->name(id);
      utf8 = utf8_of_cp1252(from);
    }
    return utf8;
  }

  // `path` must be set before this call, as the verdict lines name the file. The document and the
  // check come first because read_only_reason() reads both. Revision, message and backup_made are
  // left to the caller.
  void take(Loaded loaded) {
    document = std::move(loaded.document);
    check = std::move(loaded.check);
    disk = loaded.identity;
    verdict = verdict_lines(check, name_of(path));
    saved_serial = document->serial();
    read_only = utf8_of_cp1252(read_only_reason());
    // Ids number the entries of one document, so the names cached for the former one must go, and
    // the cache must have one place per new entry.
    shown.assign(document->entries().size(), {});
  }

  // Windows-1252.
  std::string read_only_reason() const {
    // The first reason that applies is the one shown: an export is named as such even if its check
    // also fails.
    if (document->format() == ServiceFormat::dbox_export)
      return "Nur zum Ansehen: tmp.dvb ist der Zwischenschritt der dbox-Umsetzung, keine Einstellungsdatei einer "
             "Box.";
    if (!check.fine())
      return "Nur zum Ansehen: brovik check nennt die Datei " + verdict_word(check) +
             ". Neu berechnete Pr\xFC" "fsummen w\xFC" "rden den Schaden verdecken.";
    if (!document->disagreement().empty())
      return "Nur zum Ansehen: die Typbytes und die Z\xE4hler der Listen passen nicht zusammen (" +
             document->disagreement() + ").";
    return {};
  }

  // The number shown is read from the opened bytes at the place the table gives for the bouquet
  // count. Formats whose table says they always name bouquets get a fixed sentence instead.
  std::string places_why() const {
    if (!document->names_bouquets()) return {};
    const std::string what = document->table().names_bouquets
                                 ? "Ein v7.1-Bild nennt immer Favoritenlisten (Bouquets)"
                                 : "Diese Datei hat " +
                                       decimal(read_count(document->opened(), document->table().counts.bouquets)) +
                                       " Favoritenlisten (Bouquets)";
    return utf8_of_cp1252(what + ", die Brovik nicht liest. Sie k\xF6nnen Services \xFC" "ber ihren Platz nennen: "
                                 "nach einem Verschieben oder L\xF6schen zeigen sie wom\xF6glich auf andere Services.");
  }

  // Copies the revision as it is now, so a caller that raises it must do so before building the
  // result.
  Result result(Status status, std::string message_utf8) const {
    Result r;
    r.status = status;
    r.message = std::move(message_utf8);
    r.revision = revision;
    return r;
  }

  // The checks every change makes first; a result when it may not go on.
  std::optional<Result> refuse(std::uint64_t seen, bool changes_file) const {
    // Two pages both show revision 7. The first changes something and gets 8; the second still
    // sends 7 and is turned away here, before its ids or places are applied to a state it has not
    // seen.
    if (seen != revision)
      return result(Status::stale, utf8_of_cp1252("Die Seite zeigt einen \xE4lteren Stand (" + decimal(seen) +
                                                  ", jetzt " + decimal(revision) + "): sie l\xE4" "dt neu."));
    if (changes_file && !read_only.empty()) return result(Status::refused, read_only);
    return std::nullopt;
  }

  Result done(const Outcome& outcome) {
    // A refusal leaves the stored message and the revision as they were, so a snapshot still shows
    // what the last successful operation did.
    if (!outcome.refusal.empty()) return result(Status::refused, utf8_of_cp1252(outcome.refusal));
    // An operation that was accepted but changed nothing keeps the revision, so other pages stay
    // current: from 7, a real change answers 8, an empty one 7.
    if (outcome.changed) ++revision;
    message = utf8_of_cp1252(outcome.message);
    Result r = result(Status::ok, message);
    r.matched = outcome.matched;
    return r;
  }

  // Writes the document to `target` (the opened file, or a new name) under
  // the folder lock; the state follows the file written.
  Result write(const std::string& target, bool new_name) {
    // The lock object lives until the function returns, so the look at the file on disk, the
    // backup and the write all fall within its lifetime.
    const FolderLock lock = FolderLock::take_within(folder, options.lock_wait);
    if (lock.state() == FolderLock::State::busy)
      return result(Status::lock_busy,
                    utf8_of_cp1252("Nicht gespeichert: ein anderer Lauf von Brovik arbeitet gerade in diesem Ordner. "
                                   "Bitte gleich noch einmal versuchen."));
    // What killed saves of the file left: no other run writes here now.
    if (lock.holds()) remove_stale_saves(target);
    // Taken once, before anything is written. While the document is pristine these are the opened
    // bytes.
    const std::vector<std::uint8_t> bytes = document->bytes();
    std::string why;
    std::string backup;
    if (new_name) {
      // A new name must be free, whoever holds it: a file, folder or link. As nothing is
      // overwritten, this way needs neither the comparison with `disk` nor a backup.
      if (name_taken(target))
        return result(Status::name_refused, utf8_of_cp1252("Eine Datei dieses Namens gibt es schon: ") +
                                                utf8_of_name_bytes(name_of(target)));
    } else {
      Identity now;
      // A file that is gone is not a lookup error here: ENOENT and ENOTDIR go on to the next test,
      // where inode 0 counts as changed on disk.
      if (!identity_of(target, now) && errno != ENOENT && errno != ENOTDIR)
        return result(Status::write_failed,
                      utf8_of_cp1252("Nicht gespeichert: die Datei l\xE4sst sich nicht nachsehen (" +
                                     reason_of(errno) + ")."));
      if (now.inode == 0 || !now.same_as(disk))
        return result(Status::changed_on_disk,
                      utf8_of_cp1252("Die Datei wurde ge\xE4ndert, seit sie ge\xF6" "ffnet oder zuletzt gespeichert "
                                     "wurde: nicht \xFC" "berschrieben. Neu laden oder unter einem anderen Namen "
                                     "speichern."));
      // The first save over the opened file keeps it beside, under a name
      // no file has: NAME.bak, NAME.bak.1, ...
      if (!backup_made && target == opened_path) {
        backup = target + ".bak";
        // With NAME.bak and NAME.bak.1 both taken, the loop tries NAME.bak.1 at n = 1, then
        // NAME.bak.2 at n = 2, and stops there.
        for (int n = 1; name_taken(backup); ++n) backup = target + ".bak." + decimal(static_cast<std::uint64_t>(n));
        // Written from the opened bytes in memory. If it fails, the save ends before the target is
        // touched.
        if (!write_whole_file(backup, document->opened(), disk.mode, why))
          return result(Status::write_failed,
                        utf8_of_cp1252("Nicht gespeichert: die Sicherung ") + utf8_of_name_bytes(name_of(backup)) +
                            utf8_of_cp1252(" wurde nicht geschrieben (" + why + ")."));
        // Set before the target is written: if that write fails, the next save finds the backup
        // made and does not add a second one.
        backup_made = true;
      }
    }
    // State changes only below this point, so after a failure the document is still dirty and can
    // be saved again. For a new name, the mode carries over the permission bits of the file held
    // so far.
    if (!write_whole_file(target, bytes, disk.mode, why))
      return result(Status::write_failed, utf8_of_cp1252("Nicht gespeichert: " + why + "."));
    // After a save under a new name, later saves go to that file. opened_path stays, so they make
    // no backup.
    path = target;
    folder = folder_of(target);
    // The write put a new file under the name, with its own inode and times. Without this lookup
    // the next save would take our own file for a foreign change.
    identity_of(target, disk);
    // Saved at serial 3, an undo to serial 2 makes the model dirty again, and the redo back to 3
    // makes it clean.
    saved_serial = document->serial();
    check = inspect::check_file(target);
    verdict = verdict_lines(check, name_of(target));
    // The services are the same, but file name and verdict may differ, so pages with the former
    // revision have to load anew.
    ++revision;
    message = utf8_of_cp1252("Gespeichert: ") + utf8_of_name_bytes(name_of(target));
    if (!backup.empty())
      message += utf8_of_cp1252(", die ge\xF6" "ffnete Datei liegt als ") + utf8_of_name_bytes(name_of(backup)) +
                 utf8_of_cp1252(" daneben");
    Result r = result(Status::ok, message);
    r.written = utf8_of_name_bytes(name_of(target));
    r.check = verdict;
    r.check_fine = check.fine();
    return r;
  }
};

Model::Model(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because State is complete only in this file, and unique_ptr needs the complete type
// to delete it.
Model::~Model() = default;

std::unique_ptr<Model> Model::open(const std::string& path, std::string& why, Options options) {
  std::optional<Loaded> loaded = load(path, why);
  if (!loaded) return nullptr;
  auto state = std::make_unique<State>();
  state->options = options;
  state->path = state->opened_path = path;
  state->folder = folder_of(path);
  // Comes after the path is set, which take() reads for the verdict lines.
  state->take(std::move(*loaded));
  state->message = utf8_of_cp1252("Ge\xF6" "ffnet: ") + utf8_of_name_bytes(name_of(path));
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<Model>(new Model(std::move(state)));
}

Snapshot Model::snapshot() const {
  const State& s = *state_;
  const Document& d = *s.document;
  Snapshot snap;
  snap.revision = s.revision;
  snap.file_name = utf8_of_name_bytes(name_of(s.path));
  snap.format = utf8_of_cp1252(s.check.format);
  snap.size = d.size();
  snap.read_only = s.read_only;
  snap.verdict = s.verdict;
  snap.places_locked = d.places_locked();
  if (snap.places_locked) snap.places_locked_why = s.places_why();
  snap.dirty = dirty();
  // Looks at the disk on each snapshot, so a change made by another program shows up without any
  // operation here.
  snap.changed_on_disk = changed_on_disk();
  snap.can_undo = s.read_only.empty() && d.can_undo();
  snap.can_redo = s.read_only.empty() && d.can_redo();
  snap.name_width = static_cast<std::size_t>(d.table().fields.name_size);
  snap.value_a_label = d.has_value_a() ? "Wert A" : "";
  snap.value_b_label = d.format() == ServiceFormat::dbox_list ? "Feld 5-6" : "Wert B";
  for (const List l : {List::tv, List::radio}) {
    std::vector<Service>& out = l == List::tv ? snap.tv : snap.radio;
    const std::vector<std::uint32_t> ids = d.list(service_list(l));
    out.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // An id is also the index of its entry. The entry gives type and values, which no operation
      // changes; the current name comes from the document through shown_name().
      const Entry& e = d.entries()[ids[i]];
      out.push_back({ids[i], static_cast<std::uint32_t>(i + 1), s.shown_name(ids[i]), e.type, type_text(e.type),
                     e.value_a, e.value_b});
    }
  }
  snap.message = s.message;
  return snap;
}

std::uint64_t Model::revision() const { return state_->revision; }
// Compares states of the history, not bytes: renaming a service and renaming it back makes new
// steps and counts as dirty, while undoing to the saved step does not.
bool Model::dirty() const { return state_->document->serial() != state_->saved_serial; }
bool Model::read_only() const { return !state_->read_only.empty(); }
bool Model::changed_on_disk() const {
  Identity now;
  // A lookup that fails for any reason counts as changed, not only a missing file.
  return !identity_of(state_->path, now) || !now.same_as(state_->disk);
}
const std::string& Model::folder() const { return state_->folder; }
const std::string& Model::path() const { return state_->path; }
std::vector<std::uint8_t> Model::bytes() const { return state_->document->bytes(); }

Result Model::move(std::uint64_t revision, std::span<const std::uint32_t> ids, std::uint32_t place) {
  // The pattern of the operations below: refuse() stops a stale page or a read-only file, the
  // Document judges the request itself, and done() turns its outcome into message and revision.
  if (auto r = state_->refuse(revision, true)) return *r;
  return state_->done(state_->document->move(ids, place));
}

Result Model::rename(std::uint64_t revision, std::uint32_t id, std::string_view utf8_name) {
  if (auto r = state_->refuse(revision, true)) return *r;
  std::string name, refused;
  if (!cp1252_of_utf8(utf8_name, name, refused))
    return state_->result(Status::refused, utf8_of_cp1252("Das Zeichen \"") + refused +
                                               utf8_of_cp1252("\" gibt es in Windows-1252 nicht: die Box kann es "
                                                              "nicht zeigen"));
  return state_->done(state_->document->rename(id, name));
}

Result Model::remove(std::uint64_t revision, std::span<const std::uint32_t> ids) {
  if (auto r = state_->refuse(revision, true)) return *r;
  return state_->done(state_->document->remove(ids));
}

Result Model::sort_by_name(std::uint64_t revision, List list) {
  if (auto r = state_->refuse(revision, true)) return *r;
  return state_->done(state_->document->sort_by_name(service_list(list)));
}

Result Model::original_order(std::uint64_t revision, List list) {
  if (auto r = state_->refuse(revision, true)) return *r;
  return state_->done(state_->document->original_order(service_list(list)));
}

Result Model::apply_reference(std::uint64_t revision, std::span<const std::uint8_t> bytes, std::string_view name) {
  if (auto r = state_->refuse(revision, true)) return *r;
  std::vector<Reference> reference;
  std::string why;
  // `why` is Windows-1252 text, but the file name is not, so each part is converted in its own way
  // before they are joined.
  if (!read_reference(bytes, reference, why))
    return state_->result(Status::refused, utf8_of_cp1252("Keine Referenz: ") + utf8_of_name_bytes(name) +
                                               utf8_of_cp1252(" ist " + why));
  return state_->done(state_->document->apply_reference(reference));
}

Result Model::undo(std::uint64_t revision) {
  if (auto r = state_->refuse(revision, true)) return *r;
  if (!state_->document->can_undo())
    return state_->result(Status::refused, utf8_of_cp1252("Nichts r\xFC" "ckg\xE4ngig zu machen"));
  const std::string what = state_->document->undo();
  // Undo returns only the step's message, so the outcome is made here. The serial goes back, say
  // from 3 to 2, while the revision goes on, from 7 to 8.
  return state_->done(Outcome::done("R\xFC" "ckg\xE4ngig: " + what, true));
}

Result Model::redo(std::uint64_t revision) {
  if (auto r = state_->refuse(revision, true)) return *r;
  if (!state_->document->can_redo()) return state_->result(Status::refused, utf8_of_cp1252("Nichts zu wiederholen"));
  const std::string what = state_->document->redo();
  return state_->done(Outcome::done("Wiederholt: " + what, true));
}

Result Model::unlock_places(std::uint64_t revision) {
  if (auto r = state_->refuse(revision, true)) return *r;
  // Read before unlocking, as it decides both the message and whether the revision goes up.
  // Unlocking makes no history step, so undo does not lock the places again.
  const bool was = state_->document->places_locked();
  state_->document->unlock_places();
  return state_->done(
      Outcome::done(was ? "Pl\xE4tze sind jetzt \xE4nderbar" : "Die Pl\xE4tze waren nicht gesperrt", was));
}

Result Model::save(std::uint64_t revision) {
  if (auto r = state_->refuse(revision, true)) return *r;
  // There is no test for unsaved changes: saving an unchanged document writes the file too, and
  // its first save makes the backup.
  return state_->write(state_->path, false);
}

Result Model::save_as(std::uint64_t revision, std::string_view name) {
  if (auto r = state_->refuse(revision, true)) return *r;
  // Checked before the path is built, so the result stays in the model's folder. Whether the name
  // is free is only asked in write(), after the lock was requested.
  if (const std::string why = refuse_new_name(name); !why.empty())
    return state_->result(Status::name_refused, utf8_of_cp1252(why));
  return state_->write(path_in(state_->folder, std::string(name)), true);
}

Result Model::reload(std::uint64_t revision) {
  // A read-only file may be reloaded, hence false: this is how one repaired on disk becomes
  // editable. The revision must still match.
  if (auto r = state_->refuse(revision, false)) return *r;
  std::string why;
  std::optional<Loaded> loaded = load(state_->path, why);
  // The new file is loaded completely before take() replaces anything, so a failed read keeps the
  // document with its unsaved changes and history.
  if (!loaded) return state_->result(Status::read_failed, utf8_of_cp1252("Nicht neu geladen: " + why));
  state_->take(std::move(*loaded));
  // Raised, not started again at 1: a page from before the reload holds ids of the former document
  // and must be found stale.
  ++state_->revision;
  state_->message = utf8_of_cp1252("Neu geladen: ") + utf8_of_name_bytes(name_of(state_->path));
  return state_->result(Status::ok, state_->message);
}

std::vector<Conversion> Model::conversions() const {
  return conversions_for(state_->document->format(), state_->folder, name_of(state_->path));
}

}  // namespace brovik::edit
