// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/document.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "console/cp1252_text.h"
#include "inspect/texts.h"

namespace brovik::edit {

namespace {

using inspect::decimal;

// Holds an opened service file as unchanged bytes, with an order of ids and a list of current
// names laid over them. Each edit first tests its ids or the place lock, builds a new order or
// name, and passes it to push, which records a step for undo and redo. An id is the index of the
// record in the opened file and stays valid after a removal. Only bytes puts order, names and
// opened records together into a new image.
std::string_view list_text(ServiceList list) { return list == ServiceList::radio ? "Radio" : "TV"; }

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string services_text(std::size_t n) { return n == 1 ? "1 Service" : decimal(n) + " Services"; }

// Inner and leading blanks stay: "ARD 1  " gives "ARD 1", and a name of blanks alone gives an
// empty view.
std::string_view without_end_blanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Without the cast a signed char such as \xE4 would be negative, and umlauts would count as
    // control characters.
    const auto b = static_cast<std::uint8_t>(c);
    return b < 0x20 || b == 0x7F;
  });
}

}  // namespace

// Two names match when they differ only in case or in blanks at the end.
std::string match_key(std::string_view name) {
  std::string key(without_end_blanks(name));
  for (char& c : key) c = static_cast<char>(cp1252_lower(static_cast<std::uint8_t>(c)));
  return key;
}

std::string sort_key(std::string_view name) { return cp1252_sort_key(without_end_blanks(name)); }

Document::Document(std::vector<std::uint8_t> file, ServiceFormat format)
    : opened_(std::move(file)), table_(&service_table(format)) {
  // The entries come first: judge_counts compares the stored counts with used_ and with the lists
  // of the entries.
  read_entries();
  judge_counts();
  // A negative offset means that the format has no such count, so it must be tested before
  // read_count.
  const bool bouquet_count = table_->counts.bouquets >= 0 && read_count(opened_, table_->counts.bouquets) != 0;
  bouquets_ = table_->names_bouquets || bouquet_count;
  places_locked_ = bouquets_;
  std::vector<std::uint32_t> order(entries_.size());
  for (std::uint32_t id = 0; id < order.size(); ++id) order[id] = id;
  // The orders are shared and constant: an edit makes a new vector, so steps can hold earlier
  // orders without copies.
  opened_order_ = order_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(order));
  names_.reserve(entries_.size());
  for (const Entry& e : entries_) names_.push_back(e.name);
}

void Document::read_entries() {
  const ServiceTable& t = *table_;
  used_ = used_records(t, opened_);
  // The walk carries state from record to record, so each record must be given to it once and in
  // slot order.
  ListWalk lists(t.lists, read_count(opened_, t.counts.tv));
  entries_.reserve(used_);
  for (std::uint32_t k = 0; k < used_; ++k) {
    const auto at = static_cast<std::size_t>(t.first) + static_cast<std::size_t>(k) * t.record_size;
    const ServiceRecord r = read_record(t, std::span(opened_).subspan(at, static_cast<std::size_t>(t.record_size)));
    const NameParts parts = name_parts(r.name);
    Entry e;
    e.slot = k;
    e.list = lists.next(r.type);
    e.type = r.type;
    e.value_a = r.value_a;
    e.value_b = r.value_b;
    // Only the text is kept, without its padding; the padding byte is kept beside it, so that
    // bytes can pad a changed name as the file did.
    e.name.assign(r.name.begin(), r.name.begin() + static_cast<std::ptrdiff_t>(parts.text_size));
    e.pad = parts.pad;
    entries_.push_back(std::move(e));
  }
}

void Document::judge_counts() {
  const ServiceTable& t = *table_;
  if (t.counts.services < 0) return;  // a dbox list counts nothing
  const std::uint32_t services = read_count(opened_, t.counts.services);
  const std::uint32_t tv = read_count(opened_, t.counts.tv);
  const std::uint32_t radio = read_count(opened_, t.counts.radio);
  std::vector<std::string> faults;
  // The tests do not exclude each other. With 10 services, 12 TV and 0 radio, both the second and
  // the third add a text.
  if (t.lists == ListRule::by_tv_count) {
    // The counts alone make the lists: they must fit the table and each other.
    if (services > static_cast<std::uint32_t>(t.slots))
      faults.push_back("der Service-Z\xE4hler sagt " + decimal(services) + ", die Tabelle hat " + decimal(t.slots) +
                       " Pl\xE4tze");
    if (tv > services)
      faults.push_back("der Z\xE4hler der TV-Liste sagt " + decimal(tv) + ", mehr als die " + decimal(services) +
                       " Services");
    if (tv + radio != services)
      faults.push_back("TV-Liste " + decimal(tv) + " und Radio-Liste " + decimal(radio) + " ergeben nicht die " +
                       decimal(services) + " Services");
  } else {
    // The type bytes make the lists; the counts must say what the slots hold.
    const auto in = [this](ServiceList list) {
      return static_cast<std::uint32_t>(
          std::count_if(entries_.begin(), entries_.end(), [list](const Entry& e) { return e.list == list; }));
    };
    if (services != used_)
      faults.push_back("der Service-Z\xE4hler sagt " + decimal(services) + ", die Tabelle hat " + decimal(used_) +
                       " Services bis zum ersten leeren Platz");
    if (tv != in(ServiceList::tv))
      faults.push_back("der Z\xE4hler der TV-Liste sagt " + decimal(tv) + ", die Typbytes ergeben " +
                       decimal(in(ServiceList::tv)) + " TV-Services");
    if (radio != in(ServiceList::radio))
      faults.push_back("der Z\xE4hler der Radio-Liste sagt " + decimal(radio) + ", die Typbytes ergeben " +
                       decimal(in(ServiceList::radio)) + " Radio-Services (Typ 2)");
  }
  for (const std::string& f : faults) disagreement_ += (disagreement_.empty() ? "" : "; ") + f;
}

std::vector<std::uint32_t> Document::list(ServiceList list) const {
  std::vector<std::uint32_t> ids;
  for (const std::uint32_t id : *order_)
    if (entries_[id].list == list) ids.push_back(id);
  return ids;
}

std::size_t Document::services() const {
  return static_cast<std::size_t>(std::count_if(order_->begin(), order_->end(), [this](std::uint32_t id) {
    return entries_[id].list != ServiceList::none;
  }));
}

// Returns an empty string when the ids can be used. A removed service still has its entry but is
// missing from order_, so presence is taken from the order. The range test must stand before the
// lookups by id, and ids[0] has passed it by the time the lists are compared.
std::string Document::refuse_ids(std::span<const std::uint32_t> ids, bool one_list) const {
  if (ids.empty()) return "Kein Service gew\xE4hlt";
  std::vector<bool> present(entries_.size()), seen(entries_.size());
  for (const std::uint32_t id : *order_) present[id] = entries_[id].list != ServiceList::none;
  for (const std::uint32_t id : ids) {
    if (id >= entries_.size() || !present[id]) return "Diesen Service gibt es nicht (mehr)";
    if (seen[id]) return "Ein Service ist zweimal genannt";
    seen[id] = true;
    if (one_list && entries_[id].list != entries_[ids[0]].list)
      return "Die Services stehen nicht in einer Liste: verschoben wird nur innerhalb einer Liste";
  }
  return {};
}

std::string Document::refuse_places() const {
  if (!places_locked_) return {};
  return "Die Pl\xE4tze sind gesperrt: Favoritenlisten, die Brovik nicht liest, k\xF6nnen Services \xFC" "ber ihren "
         "Platz nennen. Erst \"Pl\xE4tze \xE4ndern trotz Favoritenlisten\" w\xE4hlen.";
}

// Refills the positions the list holds now and leaves the other entries where they are. With TV 0,
// radio 1, TV 2 and the ids 2, 0 the result is 2, 1, 0. The ids must be exactly those of the list,
// only in another order, or the index would run past them.
std::vector<std::uint32_t> Document::with_list(ServiceList list, const std::vector<std::uint32_t>& ids) const {
  std::vector<std::uint32_t> order = *order_;
  std::size_t next = 0;
  for (std::uint32_t& id : order)
    if (entries_[id].list == list) id = ids[next++];
  return order;
}

// In this format a record's list can depend on the records before it, so moving or removing one
// can change the list of another. The new order is walked as a reader would walk it, and the first
// entry that would land in a different list refuses the edit.
std::string Document::refuse_lists(const std::vector<std::uint32_t>& order) const {
  if (table_->lists != ListRule::dbox_export) return {};
  ListWalk lists(table_->lists, 0);
  for (const std::uint32_t id : order) {
    const Entry& e = entries_[id];
    if (lists.next(e.type) != e.list)
      return "Nicht m\xF6glich: " + quoted(names_[id]) + " (Typ " + decimal(e.type) +
             ") kommt in die Liste des Datensatzes vor ihm und stiege so aus der Liste " +
             std::string(list_text(e.list)) + " aus";
  }
  return {};
}

// The common end of moves, removals and sorts. An order equal to the present one succeeds without
// a step, so it neither adds an undo entry nor drops what can be redone.
Outcome Document::reorder(std::vector<std::uint32_t> order, std::string message) {
  Outcome out;
  if (order == *order_) {
    out.message = std::move(message);
    return out;
  }
  if (std::string why = refuse_lists(order); !why.empty()) {
    out.refusal = std::move(why);
    return out;
  }
  // The step takes a copy of the message, because the next line moves the original into the
  // outcome.
  push({0, std::make_shared<const std::vector<std::uint32_t>>(std::move(order)), {}, message});
  out.message = std::move(message);
  out.changed = true;
  return out;
}

// The steps before at_ are applied, those from at_ on can be redone. With three steps and two
// undone, at_ is 1, and a push leaves two steps with at_ at 2. Serials keep counting, so a new
// step never gets the serial of a dropped one.
void Document::push(Step step) {
  step.serial = next_serial_++;
  steps_.resize(at_);  // what could be redone is gone
  order_ = step.order;
  for (const Rename& r : step.names) names_[r.id] = r.after;
  steps_.push_back(std::move(step));
  ++at_;
}

// The place counts in the list as it is once the chosen services are taken out. For A B C D E with
// B and D to place 3, the rest is A C E and the result A C B D E. The block keeps its order in the
// list, whatever the order of the ids.
Outcome Document::move(std::span<const std::uint32_t> ids, std::uint32_t place) {
  if (std::string why = refuse_ids(ids, true); !why.empty()) return Outcome::refused(why);
  if (std::string why = refuse_places(); !why.empty()) return Outcome::refused(why);
  // Must precede the subtraction below, where 0 would wrap to the largest value and put the block
  // at the end.
  if (place == 0) return Outcome::refused("Platz 0 gibt es nicht: die Pl\xE4tze z\xE4hlen ab 1");
  const ServiceList list = entries_[ids[0]].list;
  const std::vector<std::uint32_t> now = this->list(list);
  std::vector<bool> moving(entries_.size());
  for (const std::uint32_t id : ids) moving[id] = true;
  std::vector<std::uint32_t> block, rest;
  for (const std::uint32_t id : now) (moving[id] ? block : rest).push_back(id);
  // A place past the end is cut to the end: place 9 with three services left gives index 3, and
  // the message then says place 4.
  const std::size_t at = std::min<std::size_t>(place - 1, rest.size());
  std::vector<std::uint32_t> next(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(at));
  next.insert(next.end(), block.begin(), block.end());
  next.insert(next.end(), rest.begin() + static_cast<std::ptrdiff_t>(at), rest.end());
  const std::string what = block.size() == 1 ? quoted(names_[block[0]]) : services_text(block.size());
  return reorder(with_list(list, next), what + " auf Platz " + decimal(at + 1) + " in " +
                                            std::string(list_text(list)));
}

// A rename moves no service, so the place lock does not apply to it.
Outcome Document::rename(std::uint32_t id, std::string_view name) {
  const std::uint32_t one[1] = {id};
  if (std::string why = refuse_ids(one, false); !why.empty()) return Outcome::refused(why);
  const auto width = static_cast<std::size_t>(table_->fields.name_size);
  // Blanks at the end of a name that blanks pad, or that fills its field,
  // would read back as padding: they are left off.
  if (entries_[id].pad == ' ' || name.size() >= width) name = without_end_blanks(name);
  // Measured after the trimming, so blanks at the end alone do not make a name too long.
  if (name.size() > width)
    return Outcome::refused("Der Name ist zu lang: " + decimal(name.size()) + " Zeichen, h\xF6" "chstens " +
                            decimal(width));
  // Trimmed again here, because a short name in a field not padded with blanks has kept its
  // blanks.
  if (without_end_blanks(name).empty()) return Outcome::refused("Der Name ist leer");
  if (has_control(name)) return Outcome::refused("Der Name enth\xE4lt ein Steuerzeichen");
  Outcome out;
  const std::string before = names_[id];
  if (before == name) {
    out.message = "Der Name ist unver\xE4ndert";
    return out;
  }
  out.message = quoted(before) + " hei\xDFt jetzt " + quoted(name);
  // The step carries the present order too, since undo and redo take the order from whichever step
  // they land on.
  push({0, order_, {{id, before, std::string(name)}}, out.message});
  out.changed = true;
  return out;
}

// Only the order loses the ids; entries and names stay, which is what lets undo bring the services
// back. Later services move up a place, hence the lock test.
Outcome Document::remove(std::span<const std::uint32_t> ids) {
  if (std::string why = refuse_ids(ids, false); !why.empty()) return Outcome::refused(why);
  if (std::string why = refuse_places(); !why.empty()) return Outcome::refused(why);
  std::vector<bool> gone(entries_.size());
  for (const std::uint32_t id : ids) gone[id] = true;
  std::vector<std::uint32_t> order;
  for (const std::uint32_t id : *order_)
    if (!gone[id]) order.push_back(id);
  const std::string what = ids.size() == 1 ? quoted(names_[ids[0]]) : services_text(ids.size());
  return reorder(std::move(order), what + " gel\xF6scht");
}

Outcome Document::sort_by_name(ServiceList list) {
  if (std::string why = refuse_places(); !why.empty()) return Outcome::refused(why);
  std::vector<std::uint32_t> ids = this->list(list);
  // Indexed by id and filled only for this list, so each key is made once and not at every
  // comparison. Equal keys keep their present order.
  std::vector<std::string> keys(entries_.size());
  for (const std::uint32_t id : ids) keys[id] = sort_key(names_[id]);
  std::stable_sort(ids.begin(), ids.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  return reorder(with_list(list, ids), std::string(list_text(list)) + " nach Namen sortiert");
}

// Renamed services keep their new names, and removed ones do not return, since only the ids still
// in the list are sorted.
Outcome Document::original_order(ServiceList list) {
  if (std::string why = refuse_places(); !why.empty()) return Outcome::refused(why);
  std::vector<std::uint32_t> ids = this->list(list);
  std::sort(ids.begin(), ids.end());  // ids number the services in the opened order
  return reorder(with_list(list, ids), std::string(list_text(list)) + " in der Reihenfolge beim \xD6" "ffnen");
}

// Sorts both lists after a reference without adding or removing services. For the reference X, Y,
// Z and the list Z, Q, X the ranks are 2, none and 0, which gives X, Z, Q.
Outcome Document::apply_reference(const std::vector<Reference>& reference) {
  if (std::string why = refuse_places(); !why.empty()) return Outcome::refused(why);
  // The services in the order shown: TV, then radio.
  std::vector<std::uint32_t> shown = list(ServiceList::tv);
  const std::vector<std::uint32_t> radio = list(ServiceList::radio);
  shown.insert(shown.end(), radio.begin(), radio.end());
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_key;
  // Services of the same name queue in the order shown, so repeated reference entries take them
  // one after another, TV before radio.
  for (const std::uint32_t id : shown) by_key[match_key(names_[id])].push_back(id);
  // Each entry of the reference takes the first service not yet matched
  // whose name and (where both carry them) values are the same.
  constexpr std::size_t kUnmatched = static_cast<std::size_t>(-1);
  std::vector<std::size_t> rank(entries_.size(), kUnmatched);
  std::size_t matched = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const Reference& r = reference[i];
    const auto found = by_key.find(match_key(r.name));
    if (found == by_key.end()) continue;
    for (const std::uint32_t id : found->second) {
      const Entry& e = entries_[id];
      if (rank[id] != kUnmatched) continue;
      // A value that the reference or this format lacks cannot rule a service out.
      if (r.has_a && has_value_a() && r.value_a != e.value_a) continue;
      if (r.has_b && r.value_b != e.value_b) continue;
      rank[id] = i;
      ++matched;
      break;
    }
  }
  // Per list: the matched services in the reference's order, then the others in theirs.
  std::vector<std::uint32_t> order = *order_;
  for (const ServiceList l : {ServiceList::tv, ServiceList::radio}) {
    std::vector<std::uint32_t> ids = list(l);
    // The matched services must stand together at the front, because the search below takes the
    // first unmatched one as the end of the range to sort.
    std::stable_partition(ids.begin(), ids.end(), [&rank](std::uint32_t id) { return rank[id] != kUnmatched; });
    const auto matched_end =
        std::find_if(ids.begin(), ids.end(), [&rank](std::uint32_t id) { return rank[id] == kUnmatched; });
    std::stable_sort(ids.begin(), matched_end, [&rank](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
    std::size_t next = 0;
    for (std::uint32_t& id : order)
      if (entries_[id].list == l) id = ids[next++];
  }
  Outcome out = reorder(std::move(order), decimal(matched) + " von " + decimal(shown.size()) + " zugeordnet");
  out.matched = matched;
  return out;
}

// Takes back the names of the step, but the order of the step before it, since a step stores only
// the order it led to. An empty text means there was nothing to undo.
std::string Document::undo() {
  if (at_ == 0) return {};
  const Step& step = steps_[--at_];
  for (const Rename& r : step.names) names_[r.id] = r.before;
  order_ = at_ == 0 ? opened_order_ : steps_[at_ - 1].order;
  return step.message;
}

std::string Document::redo() {
  if (at_ == steps_.size()) return {};
  const Step& step = steps_[at_++];
  for (const Rename& r : step.names) names_[r.id] = r.after;
  order_ = step.order;
  return step.message;
}

// Compares contents, not the position in the steps: edits that cancel each other out also count as
// unchanged.
bool Document::pristine() const {
  if (*order_ != *opened_order_) return false;
  for (std::size_t id = 0; id < entries_.size(); ++id)
    if (names_[id] != entries_[id].name) return false;
  return true;
}

std::uint64_t Document::size() const {
  // A table with fixed slots keeps its length, as freed slots are filled with zeros. Otherwise
  // each removed record shortens the file: 10 used and 8 left take off two record sizes.
  if (table_->slots > 0) return opened_.size();
  return opened_.size() - (static_cast<std::uint64_t>(used_) - order_->size()) * table_->record_size;
}

std::vector<std::uint8_t> Document::bytes() const {
  // An unchanged document gives back the opened bytes exactly, even where its counts disagree with
  // the table.
  if (pristine()) return opened_;
  const ServiceTable& t = *table_;
  const auto size = static_cast<std::size_t>(t.record_size);
  const auto first = static_cast<std::size_t>(t.first);
  const auto record = [&](std::uint32_t slot) {
    return std::span(opened_).subspan(first + slot * size, size);
  };
  // The records in their new order, each with its name; the slots they
  // leave free are zero. A table without fixed slots loses those records.
  std::vector<std::uint8_t> out;
  out.reserve(opened_.size());
  out.insert(out.end(), opened_.begin(), opened_.begin() + static_cast<std::ptrdiff_t>(first));
  for (const std::uint32_t id : *order_) {
    const std::span<const std::uint8_t> r = record(entries_[id].slot);
    // Taken before the insert, this is where the copied record begins; only its name field is then
    // overwritten, and its other bytes stay as opened.
    const std::size_t at = out.size();
    out.insert(out.end(), r.begin(), r.end());
    write_name(std::span(out).subspan(at + static_cast<std::size_t>(t.fields.name),
                                      static_cast<std::size_t>(t.fields.name_size)),
               names_[id], entries_[id].pad);
  }
  // Filling up to the old end of the used records keeps all that follows at its offset. With 10
  // used and 8 left, two zero records are added.
  if (t.slots > 0) out.resize(first + used_ * size, 0);
  out.insert(out.end(), opened_.begin() + static_cast<std::ptrdiff_t>(first + used_ * size), opened_.end());

  std::uint16_t tv = 0, radio = 0;
  for (const std::uint32_t id : *order_) (entries_[id].list == ServiceList::radio ? radio : tv) += 1;
  store_counts(t, out, static_cast<std::uint16_t>(order_->size()), tv, radio);
  number_records(t, out);
  // Stored last, after names, counts and record numbers have reached their final values.
  store_checks(t, out);
  return out;
}

}  // namespace brovik::edit
