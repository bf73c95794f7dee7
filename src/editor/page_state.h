// SPDX-License-Identifier: GPL-3.0-or-later
// The model's snapshot as the page takes it, in JSON: every fact of the
// file and the history, the order of each list as service ids, and the
// services themselves as [id, name, type, type text, value A, value B].
//
// A full snapshot holds every service. The answer to a change holds only
// those whose shown data differ from what the last answer held: a change
// is only ever accepted with the revision of the last answer, so the page
// that sent it has all the others already. That keeps the answer to one
// operation on 2,000 services small and quick.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "edit/model.h"

namespace brovik::editor {

class PageState {
 public:
  // `full`: every service (the page's first call, the answer to a stale
  // revision); else those that changed since the last call.
  nlohmann::json next(const edit::Model& model, bool full);

 private:
  std::unordered_map<std::uint32_t, edit::Service> sent_;
};

}  // namespace brovik::editor
