// SPDX-License-Identifier: GPL-3.0-or-later
#include "inspect/inspect_fixture.h"

#include <cstdio>

#include "imagekit/dbox_list.h"
#include "imagekit/pid_image.h"
#include "support/max71_expect.h"

namespace brovik::test {

// Returns the bare name rather than the path, so the result can go straight to check() or run(),
// which work from the folder.
std::string InspectFolder::put(const std::string& name, const Bytes& bytes) {
  imagekit::write_file(dir_.file(name), bytes);
  return name;
}

RunResult InspectFolder::run(const std::vector<std::string>& args, const std::vector<std::string>& env) const {
  return run_brovik_args(dir_.path(), args, env);
}

std::string field(const std::string& out, const std::string& label) {
  // The added line end lets a label on the very first line match as well. Indent and colon belong
  // to the key, so a label that is only part of a longer one is not found.
  const std::string key = "\n  " + label + ":";
  const std::size_t at = ("\n" + out).find(key);
  if (at == std::string::npos) return "";
  // The search ran in a text one character longer, hence the - 1. For "  A: x" and label "A" the
  // key has 5 characters and is found at 0, so from is 4, the blank after the colon, and the loop
  // moves it to 5.
  std::size_t from = at + key.size() - 1;  // in `out`
  while (from < out.size() && out[from] == ' ') ++from;
  return out.substr(from, out.find('\n', from) - from);
}

std::string full_field(const std::string& out, const std::string& label) {
  std::string text = field(out, label);
  if (text.empty()) return text;
  const std::size_t at = ("\n" + out).find("\n  " + label + ":");
  // In the lengthened text this position is the line end before the label; in out it is the first
  // character of the label's own line.
  std::size_t next = out.find('\n', at) + 1;
  // Continuation lines start with 15 blanks.
  while (next < out.size() && out.compare(next, 15, std::string(15, ' ')) == 0) {
    std::size_t from = next;
    while (from < out.size() && out[from] == ' ') ++from;
    const std::size_t end = out.find('\n', from);
    text.append(" ").append(out, from, end - from);
    next = end + 1;
  }
  return text;
}

std::string hex(unsigned value) {
  char buf[8];
  // The mask keeps the number to four digits, so 0x12345 gives "0x2345" and the text with its
  // final zero fits into 8 bytes.
  std::snprintf(buf, sizeof buf, "0x%04X", value & 0xFFFFu);
  return buf;
}

imagekit::OtvImage small_otv() {
  // The list tests expect exactly these entries in this order, for example 6 CSV rows: the header,
  // 2 transponders and 3 services. Adding an entry here changes those counts.
  imagekit::OtvImage image(0x37);
  image.add_service({1, "Erstes", 28106, 1, 0, 0});
  image.add_service({1, "Zweites", 28107, 1, 0, 0});
  image.add_service({2, "Radio Eins", 28400, 2, 0, 0});
  image.add_transponder({2, 1, 1101, 1183650, 2750000, 0x08});
  image.add_transponder({1, 318, 12400, 1176600, 2750000, 0x0A});
  image.set_counts_from_tables(0, 27);
  // Comes last, after the tables and counts are filled, so that the stored checks cover the
  // finished image.
  image.store_checks();
  return image;
}

Bytes small_pid() {
  imagekit::PidImage image;
  image.add_transponder({1101, 1, 1183650, 0x00, 2750000, 8});
  image.add_service({"Erstes", 1, 28106, 1});
  image.add_service({"Radio Eins", 2, 28400, 1});
  image.set_counts_from_tables(1);
  image.store_checks();
  return image.bytes();
}

Bytes small_v71() {
  Bytes templ(11114, 0);
  // The values run from 1 to 251 and start over, so no template byte is zero and template bytes
  // stand out from zero fill.
  for (std::size_t i = 0; i < templ.size(); ++i) templ[i] = static_cast<std::uint8_t>(1 + i % 251);
  return with_checks(expected_structure(small_otv().bytes(), templ));
}

Bytes small_dbox_list() {
  imagekit::DboxList list;
  list.add({1, "Erstes", 0, 1, 28106, 1101, 1, 192});
  list.add({2, "Radio Eins", 0, 2, 28400, 1101, 1, 192});
  list.add({4, "NVOD", 0, 1, 28500, 1101, 1, 192});
  return list.bytes();
}

Bytes dbox_export(const std::vector<std::uint8_t>& types) {
  Bytes b = {0x12, 0x34, 0x00, 0x01, 0xC2, 0xCC, 0x2C, 0x37, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t k = 0; k < types.size(); ++k) {
    Bytes r(32, 0);
    // Within the 32 bytes the type is at 2, the name starts at 3 and the record's number is at 29;
    // the rest stays zero. The list test relies on this when it expects "Dienst 1" with the values
    // 0 and 1.
    r[2] = types[k];
    const std::string name = "Dienst " + std::to_string(k + 1);
    for (std::size_t i = 0; i < name.size(); ++i) r[3 + i] = static_cast<std::uint8_t>(name[i]);
    r[29] = static_cast<std::uint8_t>(k + 1);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

bool has_control_bytes(const std::string& text) {
  for (const char c : text) {
    // Where char is signed, a letter such as 0xE4 would be negative and count as below 0x20
    // without this cast.
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\n') || b == 0x7F) return true;
  }
  return false;
}

}  // namespace brovik::test
