// SPDX-License-Identifier: GPL-3.0-or-later
// The services of one settings file held in memory, the operations on them
// and their history; the bytes a save writes. No file is read or written
// here (edit/model.h does that).
//
// Each service of the opened file is an entry, numbered by its place in
// the file (its id). The state is the order of the entries still there,
// slot by slot, and each one's name; every entry keeps the list it had
// when the file was opened. An operation reorders one list (its services
// take that list's slots in their new order), renames one service or
// removes some; it becomes one step of the history, which undo and redo
// walk back to the opened file.
//
// Texts (names, refusals, messages) are Windows-1252.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/service_table.h"

namespace brovik::edit {

// A service as the file had it when it was opened.
struct Entry {
  std::uint32_t slot = 0;    // its record in the opened file
  ServiceList list = ServiceList::tv;
  std::uint8_t type = 0;
  std::uint16_t value_a = 0;
  std::uint16_t value_b = 0;
  std::string name;          // the text of its name field, without the padding
  std::uint8_t pad = 0x00;   // the padding after the text: blank or zero
};

// A service of a reference order.
struct Reference {
  std::string name;   // Windows-1252
  bool has_a = false;
  std::uint16_t value_a = 0;
  bool has_b = false;
  std::uint16_t value_b = 0;
};

// What an operation did: `refusal` empty when it was done (`message` says
// what), else why not; `changed` whether it made a step.
struct Outcome {
  std::string refusal;
  std::string message;
  bool changed = false;
  std::size_t matched = 0;  // a reference order: services that matched

  static Outcome refused(std::string why) {
    Outcome o;
    o.refusal = std::move(why);
    return o;
  }
  static Outcome done(std::string message, bool changed) {
    Outcome o;
    o.message = std::move(message);
    o.changed = changed;
    return o;
  }
};

class Document {
 public:
  Document(std::vector<std::uint8_t> file, ServiceFormat format);

  const ServiceTable& table() const { return *table_; }
  ServiceFormat format() const { return table_->format; }
  const std::vector<std::uint8_t>& opened() const { return opened_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // Where the type bytes and the counts of the lists disagree, why; empty
  // when they agree.
  const std::string& disagreement() const { return disagreement_; }
  // The file names bouquets (favourite lists that may name places).
  bool names_bouquets() const { return bouquets_; }
  // Whether the format has value A (a dbox list has only value B).
  bool has_value_a() const { return table_->fields.value_a != kNoField; }

  // Places (move, delete, reordering) refused until unlocked.
  void lock_places() { places_locked_ = true; }
  void unlock_places() { places_locked_ = false; }
  bool places_locked() const { return places_locked_; }

  // The ids of a list in order; a service's current name.
  std::vector<std::uint32_t> list(ServiceList list) const;
  const std::string& name(std::uint32_t id) const { return names_[id]; }
  // Services still there.
  std::size_t services() const;

  Outcome move(std::span<const std::uint32_t> ids, std::uint32_t place);
  // `name` in Windows-1252; refused when longer than the field, empty, or
  // holding control bytes.
  Outcome rename(std::uint32_t id, std::string_view name);
  Outcome remove(std::span<const std::uint32_t> ids);
  Outcome sort_by_name(ServiceList list);
  Outcome original_order(ServiceList list);
  Outcome apply_reference(const std::vector<Reference>& reference);

  bool can_undo() const { return at_ > 0; }
  bool can_redo() const { return at_ < steps_.size(); }
  // The message of the step undone or redone; empty when there was none.
  std::string undo();
  std::string redo();
  // A number for the state reached: 0 for the opened file, another for
  // each step made (kept by its undo and redo).
  std::uint64_t serial() const { return at_ == 0 ? 0 : steps_[at_ - 1].serial; }

  // The services as opened: no order and no name changed.
  bool pristine() const;
  // The bytes of the file now: the opened bytes while pristine.
  std::vector<std::uint8_t> bytes() const;
  std::uint64_t size() const;

 private:
  using Order = std::shared_ptr<const std::vector<std::uint32_t>>;
  struct Rename {
    std::uint32_t id;
    std::string before, after;
  };
  struct Step {
    std::uint64_t serial;
    Order order;                 // the order after the step
    std::vector<Rename> names;   // the names it changed
    std::string message;
  };

  void read_entries();
  void judge_counts();
  // Checks the ids: present and not twice; `one_list` also of one list.
  std::string refuse_ids(std::span<const std::uint32_t> ids, bool one_list) const;
  std::string refuse_places() const;
  // The order with `list` in its new order, its services in its slots.
  std::vector<std::uint32_t> with_list(ServiceList list, const std::vector<std::uint32_t>& ids) const;
  // Why the new order would move a record of a dbox list into another list.
  std::string refuse_lists(const std::vector<std::uint32_t>& order) const;
  Outcome reorder(std::vector<std::uint32_t> order, std::string message);
  void push(Step step);

  std::vector<std::uint8_t> opened_;
  const ServiceTable* table_;
  std::vector<Entry> entries_;
  std::uint32_t used_ = 0;        // records in use when opened
  std::string disagreement_;
  bool bouquets_ = false;
  bool places_locked_ = false;

  Order opened_order_;
  Order order_;
  std::vector<std::string> names_;
  std::vector<Step> steps_;
  std::size_t at_ = 0;            // steps done
  std::uint64_t next_serial_ = 1;
};

// The name as sorting and matching compare it: blanks at its end left out,
// in lower case (matching), also without accents (sorting).
std::string match_key(std::string_view name);
std::string sort_key(std::string_view name);

}  // namespace brovik::edit
