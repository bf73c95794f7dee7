// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/edit_laws.h"

#include <algorithm>
#include <map>

#include "edit/document.h"
#include "imagekit/dbox_list.h"
#include "imagekit/otv_image.h"
#include "imagekit/otv_layouts.h"
#include "imagekit/pid_image.h"

namespace brovik::laws {

namespace {

using imagekit::be16_at;
using imagekit::put_be16_at;

// The sums, over raw bytes: the fuzz target runs them over whole images
// after every operation, so its coverage leaves them out.
#if defined(__clang__)
#define BROVIK_UNCOVERED __attribute__((no_sanitize("coverage")))
#else
#define BROVIK_UNCOVERED
#endif

// The big-endian words at offsets first, first + 2, ..., last, mod 65536.
BROVIK_UNCOVERED std::uint32_t words_in(const std::uint8_t* p, std::size_t first, std::size_t end) {
  // The sum may wrap at 32 bits without harm: 2^32 is a multiple of 65536, so the cast to 16 bits
  // in word_sum still gives the right remainder. A lone byte before `end` is left out.
  std::uint32_t sum = 0;
  for (std::size_t i = first; i + 1 < end; i += 2) sum += p[i] * 256u + p[i + 1];
  return sum;
}
// Here `end` is one past the last byte, unlike the inclusive `last` that byte_sum takes.
BROVIK_UNCOVERED std::uint32_t bytes_in(const std::uint8_t* p, std::size_t first, std::size_t end) {
  std::uint32_t sum = 0;
  for (std::size_t i = first; i < end; ++i) sum += p[i];
  return sum;
}
// `last` is the offset of the last word, not of its second byte, hence the + 2. The end is clamped
// to the buffer, so a short file gives a wrong sum and not a read past its end.
std::uint16_t word_sum(const Bytes& b, std::size_t first, std::size_t last) {
  return static_cast<std::uint16_t>(words_in(b.data(), first, std::min(last + 2, b.size())));
}
// The bytes at offsets first..last, mod 65536.
std::uint16_t byte_sum(const Bytes& b, std::size_t first, std::size_t last) {
  return static_cast<std::uint16_t>(bytes_in(b.data(), first, std::min(last + 1, b.size())));
}

// After the format, a row holds the first slot's offset, the record size, the number of slots, the
// name's offset and size and the type's offset within a record, the offsets of the service, TV and
// radio counts, the end of the checked bytes, and whether slots carry running numbers. For the
// standard OTV form the table ends at 16 + 32 * 2000 = 64016. The dbox list has no slots, counts
// or checks: its 0 slots must send it to dbox_breach before a -1 is used as an offset.
constexpr Facts kFacts[] = {
    {ServiceFormat::otv_standard, 16, 32, 2000, 3, 22, 2, 115402, 115394, 115396, 115420, false},
    {ServiceFormat::otv_later, 16, 32, 2000, 3, 22, 2, 115354, 115346, 115348, 115372, false},
    {ServiceFormat::otv_conax_sx, 48, 32, 2000, 3, 22, 2, 115402, 115394, 115396, 115428, true},
    {ServiceFormat::otv_conax_standard, 16, 32, 2000, 3, 22, 2, 115402, 115394, 115396, 115428, false},
    {ServiceFormat::pid, 8040, 52, 2000, 0, 22, 22, 8026, 8028, 8030, 112042, false},
    {ServiceFormat::v71, 16, 32, 2000, 4, 21, 27, 87138, 87130, 87132, 87162, false},
    {ServiceFormat::dbox_list, 0, 64, 0, 32, 20, 27, -1, -1, -1, -1, false},
};

// One service before it is put into a format. Each writer takes the fields its format has room
// for; `number`, for instance, goes only into the OTV forms.
struct Drawn {
  std::uint8_t type;
  std::string name;  // the whole field: the text and its padding
  std::uint16_t a, b;
  std::uint8_t flags;
  std::uint16_t number;
};

// A name field of `width` bytes: a text whose first byte is not zero, then
// blanks or zero bytes.
std::string draw_name(ByteSource& source, std::size_t width) {
  const std::size_t length = 1 + source.next() % width;
  std::string name;
  for (std::size_t i = 0; i < length; ++i) {
    // Only the first byte is kept from being zero; later ones may be, so names with zero bytes
    // inside occur too.
    const std::uint8_t b = source.next();
    name.push_back(static_cast<char>(i == 0 && b == 0 ? 'A' : b));
  }
  name.resize(width, source.next() % 2 == 0 ? '\0' : ' ');
  return name;
}

// Random bytes in a region the edits leave alone, so that a change there shows.
void scatter(ByteSource& source, Bytes& bytes, std::size_t first, std::size_t size) {
  // At most 15 bytes are written, perhaps some to the same place. `size` must not be zero, and
  // `first + size` must lie within the file.
  const std::size_t n = source.next() % 16;
  for (std::size_t i = 0; i < n; ++i) bytes[first + (source.next16() % size)] = source.next();
}

// Builds each OTV form from a standard image: counts and random bytes first, then the checks, then
// the change of layout.
Bytes otv_file(ServiceFormat format, const std::vector<Drawn>& services, ByteSource& source) {
  imagekit::OtvImage image;
  std::uint16_t tv = 0, radio = 0;
  for (const Drawn& d : services) {
    image.add_service({d.type, d.name, d.a, d.b, d.flags, d.number});
    (d.type == 2 ? radio : tv) += 1;
  }
  const std::uint16_t bouquets = source.next() % 4 == 0 ? source.next() % 8 : 0;
  // TV and radio must add up to the number of services, which counts_breach later demands of the
  // edited file.
  image.set_counts(tv, radio, 0, static_cast<std::uint16_t>(services.size()), bouquets, 27);
  // 64016 is the first byte after the 2,000 slots.
  scatter(source, image.bytes(), 64016, 34336);  // transponders
  // This region ends at 99664 + 15730 = 115394, just where the TV count begins, so the counts stay
  // intact.
  scatter(source, image.bytes(), 99664, 15730);  // further settings
  // Has to follow the last change to the image, since the checks sum the scattered bytes and the
  // counts too.
  image.store_checks();
  switch (format) {
    case ServiceFormat::otv_later: {
      Bytes b = imagekit::otv_later_layout(image);
      // Half of these files get zero bytes after the 115372 checked ones. The check slots keep
      // their places, which is why checks_breach goes by `checked` and not by the file size.
      if (source.next() % 2 == 0) b.resize(115420, 0);  // as the conversions write it
      return b;
    }
    case ServiceFormat::otv_conax_sx: return imagekit::otv_conax_sx_layout(image);
    case ServiceFormat::otv_conax_standard: return imagekit::otv_conax_standard_layout(image);
    default: return image.bytes();
  }
}

// The type and the low four flag bits share one byte: flags 0x2B with type 2 give 16 * 11 + 2 =
// 0xB2. The types drawn are 1 to 4, so they never spill into the flag bits.
Bytes pid_file(const std::vector<Drawn>& services, ByteSource& source) {
  imagekit::PidImage image;
  for (const Drawn& d : services)
    image.add_service({d.name, static_cast<std::uint8_t>(16 * (d.flags & 0x0F) + d.type), d.a, d.b});
  const auto m = static_cast<std::uint16_t>(services.size());
  // The split between TV and radio is drawn freely and not counted from the types, so
  // counts_breach can only ask that the two parts add up to the whole.
  const auto n = static_cast<std::uint16_t>(m == 0 ? 0 : source.next() % (m + 1));
  image.set_counts(0, m, n, static_cast<std::uint16_t>(m - n));
  // Covers offsets 24 to 8023, short of the counts at 8026 and the first slot at 8040.
  scatter(source, image.bytes(), 24, 8000);
  image.store_checks();
  return image.bytes();
}

// The v7.1 image as its conversion lays it out: the header, the slots
// (two zero bytes, value A, 21 name bytes, two zero bytes, the type, value
// B, a zero byte, the flags), the counts with 9 bouquets and 29 satellites,
// eight zero bytes, the trailer; the WordCheck over words 7 to the last
// (zero), the ByteCheck over bytes 14 to the end.
Bytes v71_file(const std::vector<Drawn>& services, ByteSource& source) {
  Bytes b(87162, 0);
  const std::uint8_t header[8] = {0x12, 0x34, 0x00, 0x01, 0x54, 0x6A, 0x2C, 0x34};
  std::copy(std::begin(header), std::end(header), b.begin());
  std::uint16_t tv = 0, radio = 0;
  for (std::size_t k = 0; k < services.size(); ++k) {
    const Drawn& d = services[k];
    const std::size_t r = 16 + 32 * k;
    put_be16_at(b, r + 2, d.a);
    // Safe to read 21 bytes because random_file stretches each name to 22.
    std::copy_n(d.name.begin(), 21, b.begin() + static_cast<long>(r + 4));
    b[r + 27] = d.type;
    put_be16_at(b, r + 28, d.b);
    b[r + 31] = d.flags;
    (d.type == 2 ? radio : tv) += 1;
  }
  // Ends at 76016, well before the counts at 87130.
  scatter(source, b, 64016, 12000);
  put_be16_at(b, 87130, tv);
  put_be16_at(b, 87132, radio);
  put_be16_at(b, 87138, static_cast<std::uint16_t>(services.size()));
  put_be16_at(b, 87140, 9);
  put_be16_at(b, 87142, 29);
  const std::uint8_t trailer[8] = {0x08, 0x96, 0x06, 0x45, 0x11, 0x12, 0x20, 0x02};
  std::copy(std::begin(trailer), std::end(trailer), b.begin() + 87152);
  // The WordCheck comes first because the ByteCheck sums up to byte 87161 and so includes it. The
  // ByteCheck itself, at offset 10, lies before both summed ranges and disturbs neither.
  put_be16_at(b, 87160, word_sum(b, 14, 87158));
  put_be16_at(b, 10, byte_sum(b, 14, 87161));
  return b;
}

Bytes dbox_file(const std::vector<Drawn>& services, ByteSource& source) {
  imagekit::DboxList list;
  for (const Drawn& d : services) {
    imagekit::DboxService s;
    s.type = d.type;
    // The name field of a dbox record holds 20 bytes, while the drawn name has been stretched to
    // 22.
    s.name = d.name.substr(0, 20);
    // Value B is split over two fields, high byte first: 0x1234 becomes 0x12 and 0x34.
    s.field5 = static_cast<std::uint8_t>(d.b >> 8);
    s.field6 = static_cast<std::uint8_t>(d.b);
    s.number9 = d.a;
    // These values are drawn here and not in Drawn, as no other format has them. They also help
    // dbox_breach to tell records apart.
    s.number11 = source.next16();
    s.number31 = source.next16();
    s.number63 = source.next16();
    list.add(s);
  }
  return list.bytes();
}

// The first breach in a dbox list: each record written is one of the
// opened records, but for its name, each opened record at most once.
std::string dbox_breach(const Facts& f, const Bytes& opened, const Bytes& after) {
  // The list may shrink, since deleted services drop out of it, but it may never grow.
  if (after.size() % f.record != 0 || after.size() > opened.size()) return "the list is not whole records of it";
  // The key is a string: g++ 12 reports a false -Wstringop-overread for a
  // map keyed by byte vectors in Release builds.
  const auto key = [&f](const Bytes& b, std::size_t r) {
    std::string k(b.begin() + static_cast<long>(r), b.begin() + static_cast<long>(r + f.record));
    // The name is blanked in the key, so a renamed record still matches the one that was opened.
    std::fill(k.begin() + static_cast<long>(f.name_at), k.begin() + static_cast<long>(f.name_at + f.name_size), '\0');
    return k;
  };
  // Counts how often each record may still appear, so that equal records in the opened list are
  // each allowed once. With A, A, B opened, a third A in the written list takes its count to -1
  // and is reported; a record never seen starts at 0 and fails at once. Order is not judged here.
  std::map<std::string, int> left;
  for (std::size_t r = 0; r < opened.size(); r += f.record) ++left[key(opened, r)];
  for (std::size_t r = 0; r < after.size(); r += f.record)
    if (--left[key(after, r)] < 0) return "record " + std::to_string(r / f.record) + " is none of the opened ones";
  return {};
}

std::string counts_breach(const Facts& f, const Bytes& after) {
  if (f.services_at < 0) return {};
  const auto count = [&after](long at) { return be16_at(after, static_cast<std::size_t>(at)); };
  // The types are not consulted for this format; see the free split in pid_file.
  if (f.format == ServiceFormat::pid) {
    if (count(f.tv_at) + count(f.radio_at) != count(f.services_at)) return "the PID counts do not add up";
    return {};
  }
  std::size_t used = 0, radio = 0;
  // The used slots are the unbroken run up to the first type 0. A gap in the table therefore makes
  // the stored service count too high and is reported. The slot limit is tested first, so a full
  // table is not read past its end.
  while (used < f.slots && after[f.first + used * f.record + f.type_at] != 0) {
    if (after[f.first + used * f.record + f.type_at] == 2) ++radio;
    ++used;
  }
  if (count(f.services_at) != used) return "the service count is not the used slots";
  if (count(f.radio_at) != radio || count(f.tv_at) != used - radio) return "the list counts are not the types";
  return {};
}

// The formats differ only in where their sums start. Both end relative to `checked`: for 115420,
// the words run to offset 115416, the WordCheck stands at 115418, and the bytes run to 115419, so
// the ByteCheck covers the WordCheck.
std::string checks_breach(const Facts& f, const Bytes& after) {
  const auto size = static_cast<std::size_t>(f.checked);
  std::uint16_t word = 0, byte = 0;
  switch (f.format) {
    case ServiceFormat::pid:
      word = word_sum(after, 12, size - 4);
      byte = byte_sum(after, 13, size - 1);
      break;
    case ServiceFormat::v71:
      word = word_sum(after, 14, size - 4);
      byte = byte_sum(after, 14, size - 1);
      break;
    default:
      word = word_sum(after, 12, size - 4);
      byte = byte_sum(after, 15, size - 1);
      break;
  }
  if (be16_at(after, size - 2) != word) return "the WordCheck is not the sum of the words";
  if (be16_at(after, 10) != byte) return "the ByteCheck is not the sum of the bytes";
  return {};
}

// Walks all the slots, the empty ones too, and derives each expected number from the type of the
// slot before it. Types 1, 1, 2, 2, 0, 0 must carry 1, 2, 3, 1, 1, 0: the first radio slot
// continues the TV numbers, the slot after a radio service starts again at 1, and only the slot
// after an empty one has 0.
std::string numbers_breach(const Facts& f, const Bytes& after) {
  if (!f.numbered) return {};
  std::uint16_t n = 1;
  for (std::size_t k = 0; k < f.slots; ++k) {
    const std::size_t r = f.first + k * f.record;
    if (be16_at(after, r) != n) return "slot " + std::to_string(k) + " has not its running number";
    n = after[r + 2] == 2 ? 1 : after[r + 2] == 0 ? 0 : static_cast<std::uint16_t>(n + 1);
  }
  return {};
}

}  // namespace

const Facts& facts(ServiceFormat format) {
  for (const Facts& f : kFacts)
    if (f.format == format) return f;
  // A format without a row gets the facts of the standard OTV form.
  return kFacts[0];
}

// The same input bytes must give the same file, so each choice here comes from `source` alone.
RandomFile random_file(ByteSource& source, std::size_t most) {
  const ServiceFormat format = kEditable[source.next() % std::size(kEditable)];
  const Facts& f = facts(format);
  std::vector<Drawn> services(source.next() % (most + 1));
  for (Drawn& d : services) {
    // Type 0 marks an empty slot in the table formats and would end the table early there; the
    // dbox list has no slots, so it may hold that type.
    d.type = format == ServiceFormat::dbox_list ? source.next() % 5 : static_cast<std::uint8_t>(1 + source.next() % 4);
    d.name = draw_name(source, f.name_size);
    // Repeats the last byte up to 22, so that each writer can copy its own field width without
    // checking the length.
    d.name.resize(22, d.name.back());
    d.a = source.next16();
    d.b = source.next16();
    d.flags = source.next();
    d.number = source.next16();
  }
  switch (format) {
    case ServiceFormat::pid: return {format, pid_file(services, source)};
    case ServiceFormat::v71: return {format, v71_file(services, source)};
    case ServiceFormat::dbox_list: return {format, dbox_file(services, source)};
    default: return {format, otv_file(format, services, source)};
  }
}

// Returns the first breach in words, or an empty string when the edited file keeps all the laws.
std::string breach(ServiceFormat format, const Bytes& opened, const Bytes& after) {
  const Facts& f = facts(format);
  if (f.slots == 0) return dbox_breach(f, opened, after);
  if (after.size() != opened.size()) return "the size changed";
  // Outside the table, the counts and the check slots nothing changes: the
  // ranges between them compared whole.
  std::vector<std::pair<std::size_t, std::size_t>> may = {{f.first, f.first + f.slots * f.record}};
  // Two bytes each for the three counts, the WordCheck at the end of the checked bytes and the
  // ByteCheck at offset 10.
  for (const long at : {f.services_at, f.tv_at, f.radio_at, f.checked - 2, 10L})
    may.emplace_back(static_cast<std::size_t>(at), static_cast<std::size_t>(at) + 2);
  // The sweep below needs ascending ranges, and their order differs by format: the PID counts
  // stand before the table, the OTV counts after it.
  std::sort(may.begin(), may.end());
  std::size_t from = 0;
  // An empty range at the end of the file makes the loop also compare what follows the last range,
  // such as the zero bytes behind a padded file.
  may.emplace_back(after.size(), after.size());
  for (const auto& [begin, end] : may) {
    // For a standard OTV file, the first stretches compared are 0..9, 12..15 and 64016..115393.
    if (begin > from && !std::equal(after.begin() + static_cast<long>(from), after.begin() + static_cast<long>(begin),
                                    opened.begin() + static_cast<long>(from)))
      return "a byte in " + std::to_string(from) + ".." + std::to_string(begin - 1) + " changed";
    from = std::max(from, end);
  }
  if (std::string b = counts_breach(f, after); !b.empty()) return b;
  if (std::string b = numbers_breach(f, after); !b.empty()) return b;
  return checks_breach(f, after);
}

// Returns the first broken law in words, or an empty string. The results of the operations are not
// looked at: whether one is carried out or refused, the file must stay lawful.
std::string exercise(ServiceFormat format, const Bytes& opened, ByteSource& source, std::size_t most) {
  edit::Document d(opened, format);
  if (!d.disagreement().empty()) return "a valid file opened with disagreeing counts: " + d.disagreement();
  // Must hold before the first edit, or the later comparisons with `opened` would blame an
  // operation for it.
  if (d.bytes() != opened) return "opened and written without an edit, the bytes differ";
  d.unlock_places();
  const Facts& f = facts(format);
  const auto pick_list = [&source] { return source.next() % 2 == 0 ? ServiceList::tv : ServiceList::radio; };
  const auto pick_ids = [&](const std::vector<std::uint32_t>& from) {
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : from)
      if (source.next() % 4 == 0) ids.push_back(id);
    if (source.next() % 16 == 0) ids.push_back(source.next16());  // one that is not there
    return ids;
  };
  for (std::size_t step = 0; step < most && !source.used_up(); ++step) {
    const std::vector<std::uint32_t> list = d.list(pick_list());
    switch (source.next() % 8) {
      // Places run from 0 to size + 1, so for three services 0 to 4 are tried, including places
      // past the end of the list.
      case 0: d.move(pick_ids(list), source.next() % (list.size() + 2)); break;
      case 1: {
        // Lengths run from 0 to one byte more than the field holds, so empty and overlong names
        // are tried too.
        std::string name(source.next() % (f.name_size + 2), ' ');
        // Gives 0x1F to 0xFF: one control character just below the blank, and everything above it.
        for (char& c : name) c = static_cast<char>(0x1F + source.next() % 0xE1);
        d.rename(list.empty() ? 0 : list[source.next() % list.size()], name);
        break;
      }
      case 2: d.remove(pick_ids(list)); break;
      case 3: d.sort_by_name(pick_list()); break;
      case 4: d.original_order(pick_list()); break;
      case 5: {
        std::vector<edit::Reference> reference;
        for (const std::uint32_t id : pick_ids(list)) {
          // pick_ids may have added an id that does not exist, which must not be used as an index.
          if (id >= d.entries().size()) continue;
          const edit::Entry& e = d.entries()[id];
          // Three in four references carry the entry's own value B; the others get a random one.
          const bool right = source.next() % 4 != 0;
          // Inserting at the front reverses the picked services, so the reference order differs
          // from the present one as soon as two are picked.
          reference.insert(reference.begin(),
                           {d.name(id), right, e.value_a, true, right ? e.value_b : source.next16()});
        }
        d.apply_reference(reference);
        break;
      }
      // Undo and redo are called without asking whether there is anything to undo or redo, so the
      // empty history is covered as well.
      case 6: d.undo(); break;
      default: d.redo(); break;
    }
    const Bytes after = d.bytes();
    if (d.pristine() && after != opened) return "as opened again, the bytes differ";
    if (std::string b = breach(format, opened, after); !b.empty())
      return "after step " + std::to_string(step) + ": " + b;
    // Opens the written bytes as a new document, so the lists are checked as a later reader would
    // find them, by name and in order.
    edit::Document reread(after, format);
    if (!reread.disagreement().empty()) return "the written file's counts disagree: " + reread.disagreement();
    for (const ServiceList l : {ServiceList::tv, ServiceList::radio}) {
      std::vector<std::string> now, read;
      for (const std::uint32_t id : d.list(l)) now.push_back(d.name(id));
      for (const std::uint32_t id : reread.list(l)) read.push_back(reread.name(id));
      if (now != read) return "the written file does not read back as the lists";
    }
  }
  while (d.can_undo()) d.undo();
  // Holds only if the undo history reaches back over every step made above.
  if (d.bytes() != opened) return "with everything undone, the bytes are not the opened bytes";
  return {};
}

}  // namespace brovik::laws
