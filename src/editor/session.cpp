// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/session.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "edit/model.h"
#include "editor/base64.h"
#include "editor/child_run.h"
#include "editor/page_state.h"
#include "editor/page_text.h"

namespace brovik::editor {

namespace {

using nlohmann::json;

// Turns each JSON call of the page into one operation on the edit model, and the result into an
// HTTP status and a JSON body. Session::call reads the fields through Fields, hands the page's
// revision to the model and wraps what comes back with the page state; convert compares the
// revision itself and runs a child process. One mutex guards the model and the page state. An open
// that succeeded must come before state and call, as both dereference the model unchecked. The
// quit call and signal_child do without the lock, so they get through while a conversion holds it.
struct Refused {
  int status;
  std::string message;  // UTF-8
};

constexpr std::string_view kStale =
    "Die Liste wurde inzwischen ge\xE4ndert (in einem anderen Fenster?); die Seite zeigt jetzt den neuen Stand. "
    "Bitte noch einmal.";

Answer refusal(int status, const std::string& message_utf8) { return {status, json{{"error", message_utf8}}}; }
// Converts its Windows-1252 text, whereas refusal expects UTF-8 already. A byte such as \xE4 put
// into the JSON unconverted would be invalid UTF-8, on which the library's dump throws by default.
Answer malformed(std::string_view cp1252) { return refusal(400, utf8(cp1252)); }

// Reads the fields of a call; the first one missing or of the wrong kind
// makes the call malformed.
class Fields {
 public:
  explicit Fields(const json& request) : request_(request) {}

  // Accepts non-negative whole numbers: -1, 5.0 and "5" all fail. A request that is no JSON object
  // fails too, since find then returns end().
  std::optional<std::uint64_t> count(const char* key) {
    const auto found = request_.find(key);
    if (found == request_.end() || !found->is_number_unsigned()) return fail(key);
    return found->get<std::uint64_t>();
  }
  std::optional<std::string> text(const char* key) {
    const auto found = request_.find(key);
    if (found == request_.end() || !found->is_string()) return fail(key);
    return found->get<std::string>();
  }
  // A list of service ids: not empty, at most the table's 2,000 slots and
  // then some, each a whole number.
  std::optional<std::vector<std::uint32_t>> ids(const char* key) {
    const auto found = request_.find(key);
    if (found == request_.end() || !found->is_array() || found->empty() || found->size() > 100000) return fail(key);
    std::vector<std::uint32_t> ids;
    ids.reserve(found->size());
    for (const json& id : *found) {
      // The range is tested before the cast, which would turn 4294967296 into id 0. One bad
      // element refuses the whole list; duplicates pass through to the model.
      if (!id.is_number_unsigned() || id.get<std::uint64_t>() > UINT32_MAX) return fail(key);
      ids.push_back(static_cast<std::uint32_t>(id.get<std::uint64_t>()));
    }
    return ids;
  }
  // A missing field has failed in text already; the empty optional then equals neither name, and
  // the second fail changes nothing.
  std::optional<edit::List> list(const char* key) {
    const std::optional<std::string> name = text(key);
    if (name == "TV") return edit::List::tv;
    if (name == "Radio") return edit::List::radio;
    return fail(key);
  }

  // The field that was missing or wrong, "" when none.
  const std::string& bad() const { return bad_; }

 private:
  // Keeps the first key, so a caller may read several fields before testing them: a move lacking
  // both "ids" and "place" is reported as "ids". The nullopt_t result converts to whichever
  // optional the caller returns.
  std::nullopt_t fail(const char* key) {
    if (bad_.empty()) bad_ = key;
    return std::nullopt;
  }
  // A reference, so the request must outlive this object.
  const json& request_;
  std::string bad_;
};

Answer bad_field(const std::string& key) {
  return refusal(400, utf8("Anfrage abgelehnt: das Feld \"") + key + utf8("\" fehlt oder ist falsch"));
}

// The HTTP status of a model's answer that is not ok.
int status_of(edit::Status status) {
  // Without a default label a compiler can warn when a Status is added; the return below covers
  // values outside the enumeration.
  switch (status) {
    case edit::Status::ok: return 200;
    case edit::Status::stale: return 409;
    case edit::Status::changed_on_disk: return 412;
    case edit::Status::refused:
    case edit::Status::name_refused: return 422;
    case edit::Status::lock_busy: return 423;
    case edit::Status::write_failed:
    case edit::Status::read_failed: return 500;
  }
  return 500;
}

}  // namespace

// The model pointer stays null until open succeeds.
struct Session::Model {
  std::unique_ptr<edit::Model> model;
  PageState page;
};

Session::Session(const sigset_t& child_defaults, std::string brovik)
    : model_(std::make_unique<Model>()), child_defaults_(child_defaults), brovik_(std::move(brovik)) {}

// Defined here because the unique_ptr can delete a Model only where that type is complete.
Session::~Session() = default;

std::string Session::open(const std::string& file) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string why;
  model_->model = edit::Model::open(file, why);
  return model_->model ? "" : why;
}

bool Session::dirty() {
  std::lock_guard<std::mutex> hold(lock_);
  return model_->model && model_->model->dirty();
}

void Session::signal_child(int sig) {
  // Copies child_ once: a second read might find 0, and kill(0, sig) would signal the editor's
  // whole process group.
  if (const pid_t child = child_; child > 0) kill(child, sig);
}

Answer Session::state() {
  std::lock_guard<std::mutex> hold(lock_);
  return {200, model_->page.next(*model_->model, true)};
}

Answer Session::call(std::string_view name, const json& request) {
  // "Beenden" needs nothing of the model: it does not wait for a call under way.
  if (name == "quit") return {200, json{{"ok", true}}};
  std::lock_guard<std::mutex> hold(lock_);
  edit::Model& model = *model_->model;
  Fields fields(request);
  // Read before the name is looked at, so an unknown call without a revision gets 400, not 404.
  const std::optional<std::uint64_t> revision = fields.count("revision");
  if (!revision) return bad_field(fields.bad());

  // Answers a model's result: the new snapshot, or the refusal with it.
  PageState& page = model_->page;
  // Runs after the model's operation, so the state shows its outcome, in refusals as well.
  auto answer = [&model, &page](const edit::Result& r) -> Answer {
    // A stale call's page lacks what happened since: it gets everything.
    json body = {{"state", page.next(model, r.status == edit::Status::stale)}, {"message", r.message}};
    if (r.status != edit::Status::ok) {
      body["error"] = r.status == edit::Status::stale ? utf8(kStale) : r.message;
      return {status_of(r.status), std::move(body)};
    }
    if (!r.written.empty()) {
      body["written"] = r.written;
      body["check"] = r.check;
      body["checkFine"] = r.check_fine;
    }
    return {200, std::move(body)};
  };

  if (name == "save") return answer(model.save(*revision));
  if (name == "save-as") {
    const std::optional<std::string> file = fields.text("name");
    if (!file) return bad_field(fields.bad());
    return answer(model.save_as(*revision, *file));
  }
  if (name == "reload") return answer(model.reload(*revision));
  if (name == "convert") return convert(*revision, request);
  if (name != "op") return refusal(404, utf8("unbekannter Aufruf"));

  const std::optional<std::string> op = fields.text("op");
  if (!op) return bad_field(fields.bad());
  if (*op == "move") {
    const auto ids = fields.ids("ids");
    const auto place = fields.count("place");
    if (!ids || !place) return bad_field(fields.bad());
    // Clamped, not just cast: a place of 4294967296 would wrap to 0, another valid-looking place,
    // and now arrives as 4294967295.
    return answer(model.move(*revision, *ids, static_cast<std::uint32_t>(std::min<std::uint64_t>(*place, UINT32_MAX))));
  }
  if (*op == "rename") {
    const auto id = fields.count("id");
    const auto text = fields.text("name");
    if (!id || !text) return bad_field(fields.bad());
    // Clamped for the same reason: a wrapped id could rename a different service.
    return answer(model.rename(*revision, static_cast<std::uint32_t>(std::min<std::uint64_t>(*id, UINT32_MAX)), *text));
  }
  if (*op == "remove") {
    const auto ids = fields.ids("ids");
    if (!ids) return bad_field(fields.bad());
    return answer(model.remove(*revision, *ids));
  }
  if (*op == "sort" || *op == "original") {
    const auto list = fields.list("list");
    if (!list) return bad_field(fields.bad());
    return answer(*op == "sort" ? model.sort_by_name(*revision, *list) : model.original_order(*revision, *list));
  }
  if (*op == "reference") {
    const auto file = fields.text("name");
    const auto data = fields.text("data");
    if (!file || !data) return bad_field(fields.bad());
    // Decoded before the model is called, so bad base64 changes nothing.
    const auto bytes = decode_base64(*data);
    if (!bytes) return malformed("Anfrage abgelehnt: die Referenzdatei ist nicht base64-codiert");
    return answer(model.apply_reference(*revision, *bytes, *file));
  }
  if (*op == "undo") return answer(model.undo(*revision));
  if (*op == "redo") return answer(model.redo(*revision));
  if (*op == "unlock") return answer(model.unlock_places(*revision));
  return malformed("Anfrage abgelehnt: unbekannte Operation");
}

// Expects the caller to hold the lock, and keeps it until the child has ended: other calls wait
// that long. The tests run from stale to unsaved to changed on disk, because the child works on
// the file on disk, not on the model.
Answer Session::convert(std::uint64_t revision, const json& request) {
  edit::Model& model = *model_->model;
  Fields fields(request);
  const std::optional<std::string> target = fields.text("target");
  if (!target) return bad_field(fields.bad());
  const edit::Snapshot now = model.snapshot();
  auto refused = [this, &model](int status, const std::string& message) {
    return Answer{status, json{{"error", message}, {"state", model_->page.next(model, status == 409)}}};
  };
  if (revision != now.revision)
    return refused(409, utf8(kStale));
  if (now.dirty)
    return refused(422, utf8("Erst speichern: umgesetzt wird die Datei, wie sie gespeichert ist"));
  if (now.changed_on_disk)
    return refused(412, utf8("Die Datei wurde auf der Platte ge\xE4ndert, seit sie ge\xF6" "ffnet oder zuletzt "
                             "gespeichert wurde: nicht umgesetzt. Erst neu laden."));
  std::optional<edit::Conversion> chosen;
  // The request merely picks a target from the model's own list. The match is copied, so it
  // outlasts the loop.
  for (const edit::Conversion& c : model.conversions())
    if (c.target == *target) chosen = c;
  if (!chosen) return refused(422, utf8("Dieses Ziel bietet Brovik f\xFCr das Format der Datei nicht an"));

  // Its log in UTF-8, whatever the editor's locale.
  std::vector<std::string> words{"brovik"};
  // The child's arguments come from the chosen conversion, with no text of the request among them.
  words.insert(words.end(), chosen->arguments.begin(), chosen->arguments.end());
  // Blocks until the child ends. Passing &child_ lets signal_child reach the process from another
  // thread meanwhile.
  const ChildRun run = run_child(brovik_, words, model.folder(), {"LC_ALL=C.UTF-8"}, child_defaults_, &child_);
  if (!run.started) return refused(500, utf8("brovik convert " + run.why_not));
  std::string message;
  if (run.exit_status == 0) {
    // The exists flag dates from before the run, so it tells whether a file was there to be
    // replaced.
    message = utf8("Umgesetzt: ") + chosen->file + (chosen->exists ? utf8(" ersetzt") : utf8(" geschrieben"));
  } else {
    const std::string how = run.signal != 0 ? "Signal " + std::to_string(run.signal)
                                            : "Exit-Status " + std::to_string(run.exit_status);
    message = utf8("Nicht umgesetzt (") + how + "): " + chosen->file + utf8(" nicht geschrieben");
  }
  json body = {{"state", model_->page.next(model, false)}, {"message", message}, {"log", run.log},
               {"exit", run.exit_status}, {"file", chosen->file}};
  // A child that started but failed still answers 200: the page learns of it from "exit",
  // "message" and "log". 500 is for one that did not start.
  return {200, std::move(body)};
}

}  // namespace brovik::editor
