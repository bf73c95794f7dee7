// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/reference.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "console/cp1252_text.h"
#include "formats/service_table.h"
#include "inspect/recognise.h"
#include "inspect/service_format.h"

namespace brovik::edit {

namespace {

// ---- CSV ------------------------------------------------------------------------

// The CSV of `brovik list --csv` begins with one of its two header lines.
constexpr std::string_view kCsvStart = "Art,Nr,";
// read_reference takes this mark off before it looks for kCsvStart, as a marked CSV would
// otherwise not begin with it.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The next record of RFC 4180 CSV text from `at`: its fields, quotes
// undone; false at the end of the text.
bool next_csv_record(std::string_view text, std::size_t& at, std::vector<std::string>& fields) {
  fields.clear();
  // At the end `fields` is already empty and `at` stays put, so a further call answers false
  // again.
  if (at >= text.size()) return false;
  std::string field;
  bool quoted = false;
  while (at < text.size()) {
    const char c = text[at++];
    if (quoted) {
      // Inside quotes commas and line ends are plain text, and a doubled quote stands for one:
      // "a""b" gives a"b.
      if (c != '"') {
        field.push_back(c);
      } else if (at < text.size() && text[at] == '"') {
        field.push_back('"');
        ++at;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      // A quote opens a quoted stretch in mid-field too: ab"c,d" gives the one field abc,d.
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      // A moved-from string has no specified content, so it is emptied before the next field grows
      // in it.
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line end; left in place, the LF would come back as a record of its own
      // with one empty field.
      if (c == '\r' && at < text.size() && text[at] == '\n') ++at;
      break;
    } else {
      field.push_back(c);
    }
  }
  // The last field has no comma after it and is added here, whether a line end or the end of the
  // text closed it. A blank line thus gives one empty field.
  fields.push_back(std::move(field));
  return true;
}

// Takes a field only if all of it is a decimal number from 0 to 65535: "12 ", "-1", "65536" and an
// empty field give nullopt.
std::optional<std::uint16_t> number_of(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::size_t> column(const std::vector<std::string>& header, std::string_view name) {
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return i;
  return std::nullopt;
}

// Columns are found by their header names, so their places may differ between the two kinds of
// CSV. Records are appended; the caller empties `services`.
bool read_csv(std::string_view text, std::vector<Reference>& services, std::string& why) {
  std::size_t at = 0;
  std::vector<std::string> header, fields;
  next_csv_record(text, at, header);
  const auto art = column(header, "Art");
  const auto name = column(header, "Name");
  // The values where the CSV carries them: "Wert A" and "Wert B" of an
  // image, "Feld 5-6" (the export's value B) of a dbox list.
  const auto value_a = column(header, "Wert A");
  auto value_b = column(header, "Wert B");
  if (!value_b) value_b = column(header, "Feld 5-6");
  if (!art || !name) {
    why = "eine CSV-Datei ohne die Spalten \"Art\" und \"Name\"";
    return false;
  }
  while (next_csv_record(text, at, fields)) {
    // The size tests come before each access, so a record that is too short is passed over rather
    // than read out of range.
    if (fields.size() <= *art || fields[*art] != "Service" || fields.size() <= *name) continue;
    Reference r;
    std::string refused;
    // brovik list writes the CSV in UTF-8; a name it cannot have written
    // is taken byte for byte.
    if (!cp1252_of_utf8(fields[*name], r.name, refused)) r.name = fields[*name];
    // A value that is absent or not a number leaves its has_ flag untouched, and the service is
    // still taken.
    if (value_a && *value_a < fields.size()) {
      if (const auto v = number_of(fields[*value_a])) {
        r.has_a = true;
        r.value_a = *v;
      }
    }
    if (value_b && *value_b < fields.size()) {
      if (const auto v = number_of(fields[*value_b])) {
        r.has_b = true;
        r.value_b = *v;
      }
    }
    services.push_back(std::move(r));
  }
  return true;
}

// ---- Files -------------------------------------------------------------------------

bool read_file(std::span<const std::uint8_t> bytes, std::vector<Reference>& services, std::string& why) {
  const inspect::Recognition what = inspect::recognise_whole(bytes);
  const std::optional<ServiceFormat> format = inspect::service_format(what);
  if (!format) {
    why = "weder eine Datei, die Brovik liest, noch eine CSV-Datei von brovik list --csv";
    return false;
  }
  const ServiceTable& t = service_table(*format);
  const std::uint32_t used = used_records(t, bytes);
  ListWalk lists(t.lists, read_count(bytes, t.counts.tv));
  for (std::uint32_t k = 0; k < used; ++k) {
    // Both factors are widened before they are multiplied, so the offset is worked out in
    // std::size_t. With a record_size of 100, record 3 starts at first + 300.
    const auto at = static_cast<std::size_t>(t.first) + static_cast<std::size_t>(k) * t.record_size;
    const ServiceRecord record = read_record(t, bytes.subspan(at, static_cast<std::size_t>(t.record_size)));
    // The walk is stepped once for each used record, in file order, also for those then dropped
    // because they belong to no list.
    if (lists.next(record.type) == ServiceList::none) continue;
    Reference r;
    r.name.assign(record.name.begin(),
                  record.name.begin() + static_cast<std::ptrdiff_t>(name_parts(record.name).text_size));
    // Whether a value counts depends on the format having the field, not on the number itself, so
    // a 0 is a value like any other.
    r.has_a = t.fields.value_a != kNoField;
    r.value_a = record.value_a;
    r.has_b = t.fields.value_b != kNoField;
    r.value_b = record.value_b;
    services.push_back(std::move(r));
  }
  return true;
}

}  // namespace

// The start of the text alone decides the reader: what begins like the CSV is never tried as
// another format, even if read_csv then refuses it.
bool read_reference(std::span<const std::uint8_t> bytes, std::vector<Reference>& services, std::string& why) {
  services.clear();
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  if (text.starts_with(kCsvStart)) return read_csv(text, services, why);
  // The untouched bytes go on, not `text`, which may have lost its mark.
  return read_file(bytes, services, why);
}

}  // namespace brovik::edit
