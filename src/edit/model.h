// SPDX-License-Identifier: GPL-3.0-or-later
// The edit model of `brovik edit`: one settings file held whole in memory,
// its services in two lists, the operations on them with their history,
// and the save of the result.
//
// A file opens when Brovik knows its format. It opens read-only, with the
// reason, when `brovik check` does not call it in order (recomputed checks
// would hide the damage), when its type bytes and its list counts disagree,
// and when it is the export of a dbox list (tmp.dvb). In a file whose
// bouquet count is not 0, and in every v7.1 image, favourite lists that
// Brovik does not read may name services by their place: there renaming is
// allowed, but every operation that changes places (move, delete, sort, the
// opened order, a reference order) is refused until unlock_places().
//
// The lists are those of `brovik list`: OTV-bin and v7.1 by the type byte
// (2 radio, everything else TV), PID-bin by the TV list count (the first N
// records), the dbox list by the rule of its export (types 1 and 4 TV, 2
// radio, any other type the list of the record before it; records before
// the first of types 1, 2 and 4 are in no list and stay where they are).
// Every service keeps its list: an operation only reorders a list, and
// where the lists interleave in the file, a list's services take that
// list's slots in their new order. A delete moves the later services up
// and frees the last slots (zero), or in a dbox list removes the record.
//
// What a save writes: the opened bytes while the services are as opened
// (also after undoing every change); otherwise the opened bytes with the
// service table rewritten, the counts the lists imply (service count, TV
// and radio list count), the running numbers of the Conax / SX layout, and
// both checks recomputed as the conversions' check stages compute them on
// an image whose check slots hold zero. No other byte changes.
//
// Texts for the page (names, messages, verdict lines) are UTF-8. Names are
// held as the file's Windows-1252 bytes; control bytes and the five bytes
// Windows-1252 does not define are shown as "?". A rename takes UTF-8 and
// refuses what Windows-1252 cannot hold.
//
// Every call that changes something carries the revision the caller saw;
// a stale one is refused (Status::stale) and changes nothing. The model is
// not thread-safe: the server calls it under one lock. No call throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brovik::edit {

enum class List : std::uint8_t { tv, radio };

// One service as the page shows it.
struct Service {
  std::uint32_t id = 0;      // stable for the life of the opened file (until a reload)
  std::uint32_t place = 0;   // 1-based place in its list
  std::string name;          // UTF-8, without the padding after the text
  std::uint8_t type = 0;     // the type as `brovik list` shows it
  std::string type_text;     // "1 TV", "2 Radio", "3 Videotext", "4 NVOD", or the number
  std::uint16_t value_a = 0;
  std::uint16_t value_b = 0;
};

struct Snapshot {
  std::uint64_t revision = 0;
  std::string file_name;        // the file's name (no folder), UTF-8
  std::string format;           // "OTV-bin, Standard-Layout", ...
  std::uint64_t size = 0;       // bytes a save would write now
  std::string read_only;        // why the file is read-only; empty when it is editable
  std::vector<std::string> verdict;  // `brovik check`'s lines of the file as opened or last saved
  bool places_locked = false;   // move, delete and reordering refused until unlock_places()
  std::string places_locked_why;     // the sentence shown next to the unlock control
  bool dirty = false;           // the file on disk is not what a save would write
  bool changed_on_disk = false; // the file on disk is no longer the one opened or last saved
  bool can_undo = false;
  bool can_redo = false;
  std::size_t name_width = 0;   // bytes of a name: OTV-bin 22, PID-bin 22, v7.1 21, dbox 20
  std::string value_a_label;    // "Wert A"; empty where the format has no such value (dbox)
  std::string value_b_label;    // "Wert B"; "Feld 5-6" for a dbox list
  std::vector<Service> tv;
  std::vector<Service> radio;
  std::string message;          // what the last operation did ("12 von 40 zugeordnet")
};

enum class Status : std::uint8_t {
  ok,
  stale,            // the revision is not the model's: nothing changed
  refused,          // the operation is not possible (message says why): nothing changed
  changed_on_disk,  // the file changed on disk since it was opened or last saved: not overwritten
  name_refused,     // "Speichern unter": the name is not allowed (message says why)
  lock_busy,        // another run of Brovik held the folder for the whole wait
  write_failed,     // writing failed (message says why); the file on disk is as it was
  read_failed,      // reload: the file cannot be read (message says why); the model is as it was
};

struct Result {
  Status status = Status::ok;
  std::string message;              // UTF-8: what was done, or why not
  std::uint64_t revision = 0;       // the model's revision afterwards
  std::size_t matched = 0;          // apply_reference: services that matched
  std::string written;              // save, save_as: the name of the file written
  std::vector<std::string> check;   // save, save_as: `brovik check`'s lines of the written file
  bool check_fine = false;          // ... and whether it calls the file in order
};

// A conversion `brovik convert` has for the opened file.
struct Conversion {
  std::string target;               // the --nach name ("mczap")
  std::string label;                // the target menu's text for it, UTF-8
  std::string file;                 // the file it writes in the folder ("McZap.bin")
  bool exists = false;              // that file exists now (the conversion replaces it)
  std::vector<std::string> arguments;  // the arguments after the program name: "convert", ..., the file
};

struct Options {
  // How long a save waits for another run of Brovik that holds the folder.
  std::chrono::milliseconds lock_wait{3000};
};

class Model {
 public:
  // Opens the file (a path; its folder is where a save writes). nullptr
  // when it cannot be read or its format is unknown; `why` then says why,
  // in Windows-1252 for the terminal.
  static std::unique_ptr<Model> open(const std::string& path, std::string& why, Options options = {});

  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  Snapshot snapshot() const;
  std::uint64_t revision() const;
  bool dirty() const;
  bool read_only() const;
  // The file on disk is no longer the one opened or last saved (its size,
  // times or inode differ, or it is gone): a save would be refused.
  bool changed_on_disk() const;

  // Moves the services (all of one list) to `place` (1-based) of their
  // list: the first of them lands there, the others follow in their order.
  Result move(std::uint64_t revision, std::span<const std::uint32_t> ids, std::uint32_t place);
  Result rename(std::uint64_t revision, std::uint32_t id, std::string_view utf8_name);
  Result remove(std::uint64_t revision, std::span<const std::uint32_t> ids);
  // Case and accents folded ("Ä" with "A"); equal names keep their order.
  Result sort_by_name(std::uint64_t revision, List list);
  // The list's services in the order the file had when it was opened.
  Result original_order(std::uint64_t revision, List list);
  // The order of another file Brovik reads (any format) or of the CSV of
  // `brovik list --csv`; `name` is its file name, for the message.
  Result apply_reference(std::uint64_t revision, std::span<const std::uint8_t> bytes, std::string_view name);
  Result undo(std::uint64_t revision);
  Result redo(std::uint64_t revision);
  Result unlock_places(std::uint64_t revision);

  // Writes the file over the opened one (the first save of the run keeps
  // the opened file as NAME.bak, or NAME.bak.1, ...), under the folder lock.
  Result save(std::uint64_t revision);
  // Writes a new file of that bare name in the same folder; the model goes
  // on with that file.
  Result save_as(std::uint64_t revision, std::string_view name);
  // Reads the file again; the history starts anew.
  Result reload(std::uint64_t revision);

  std::vector<Conversion> conversions() const;

  // The folder of the file ("." for a bare name) and the file's path.
  const std::string& folder() const;
  const std::string& path() const;
  // The bytes a save would write now.
  std::vector<std::uint8_t> bytes() const;

 private:
  struct State;
  explicit Model(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace brovik::edit
