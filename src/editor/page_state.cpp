// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/page_state.h"

#include <utility>

namespace brovik::editor {

namespace {

using nlohmann::json;

// Builds the JSON state for the page from a model snapshot and remembers in sent_ which services
// it showed, so that the next call can leave out the unchanged ones. same_shown compares just the
// fields that are sent, the id being the key of the lookup. Each call depends on the one before,
// so a state that is built must also reach the page.
bool same_shown(const edit::Service& a, const edit::Service& b) {
  return a.name == b.name && a.type == b.type && a.type_text == b.type_text && a.value_a == b.value_a &&
         a.value_b == b.value_b;
}

}  // namespace

json PageState::next(const edit::Model& model, bool full) {
  edit::Snapshot s = model.snapshot();
  json state = {
      {"revision", s.revision},
      {"file", s.file_name},
      {"format", s.format},
      {"size", s.size},
      {"readOnly", s.read_only},
      {"placesLocked", s.places_locked},
      {"placesLockedWhy", s.places_locked_why},
      {"dirty", s.dirty},
      {"changedOnDisk", s.changed_on_disk},
      {"canUndo", s.can_undo},
      {"canRedo", s.can_redo},
      {"nameWidth", s.name_width},
      {"valueLabels", {s.value_a_label, s.value_b_label}},
      {"verdict", s.verdict},
      {"message", s.message},
  };
  json services = json::array();
  std::unordered_map<std::uint32_t, edit::Service> now;
  now.reserve(s.tv.size() + s.radio.size());
  json lists = json::array();
  for (auto [name, list] : {std::pair{"TV", &s.tv}, std::pair{"Radio", &s.radio}}) {
    json order = json::array();
    order.get_ref<json::array_t&>().reserve(list->size());
    for (edit::Service& service : *list) {
      // The order names every service, sent anew or not: after one rename, "order" is complete
      // while "services" has one entry.
      order.push_back(service.id);
      const auto sent = sent_.find(service.id);
      if (full || sent == sent_.end() || !same_shown(sent->second, service))
        services.push_back(json::array(
            {service.id, service.name, service.type, service.type_text, service.value_a, service.value_b}));
      // Comes last, since the move empties the service that the lines above still read.
      now.emplace(service.id, std::move(service));
    }
    lists.push_back({{"name", name}, {"order", std::move(order)}});
  }
  // Replaced as a whole, so a service that has left both lists is forgotten and sent in full if it
  // returns.
  sent_ = std::move(now);
  state["lists"] = std::move(lists);
  state["services"] = std::move(services);
  json conversions = json::array();
  // A conversion converts the file on disk: only when it is what the page shows.
  if (!s.dirty && !s.changed_on_disk) {
    for (const edit::Conversion& c : model.conversions())
      conversions.push_back({{"target", c.target}, {"label", c.label}, {"file", c.file}, {"exists", c.exists}});
  }
  state["conversions"] = std::move(conversions);
  return state;
}

}  // namespace brovik::editor
