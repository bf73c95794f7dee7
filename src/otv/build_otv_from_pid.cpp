#include "otv/build_otv_from_pid.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "io/coding.h"
#include "otv/otv_layout.h"
#include "pid/pid_layout.h"
#include "run/chain.h"
#include "run/file_names.h"

namespace brovik {

namespace {

// Where the images of the targets differ.
struct TargetShape {
  std::uint8_t length_low;       // header offset 5
  std::uint8_t model;            // header offset 7
  std::int32_t further_size;     // zero area after the satellite table
  std::int32_t trailer_padding;  // zero bytes between the count block and the trailer
  otv::TrailerFormat format;     // trailer format bytes
};

TargetShape shape_for(const RunState& run) {
  TargetShape shape{otv::kLengthLowStandard, otv::kModelMatrix, otv::kFurtherSettingsSize, 0, otv::kFormatMatrix};
  switch (run.target_code) {
    case kTargetMcZap: shape.model = otv::kModelMcZap; break;
    case kTargetJstv:
      shape.model = otv::kModelAlt;
      shape.format = otv::kFormatJstv;
      break;
    case kTargetConaxGsx:
      // The Conax / SX size, whatever layout_rev says.
      shape.length_low = otv::kLengthLowConax;
      shape.trailer_padding = otv::kConaxTrailerPadding;
      shape.format = otv::kFormatConax;
      return shape;
    default: break;
  }
  if (run.layout_rev == 1) {
    // The later layout lacks the 48 bytes before the count block, so the
    // finishing stages, which cut the image to the later length, keep the
    // count block and the trailer.
    shape.length_low = otv::kLengthLowLater;
    shape.further_size = otv::kLaterFurtherSettingsSize;
    if (run.target_code == kTargetMatrix67) shape.format = otv::kFormatLaterMatrix67;
    if (run.target_code == kTargetJstv) shape.format = otv::kFormatLaterJstv;
  }
  return shape;
}

// The PID satellite index as an OTV satellite code; indexes without a code
// of their own keep their number.
std::uint8_t satellite_code(std::uint8_t index) {
  switch (index) {
    case pid::kSatIndexTurksat1C: return otv::kSatCodeTurksat;
    case pid::kSatIndexAstra: return otv::kSatCodeAstra;
    case pid::kSatIndexHotbird: return otv::kSatCodeHotbird;
    case pid::kSatIndexKopernikus3: return otv::kSatCodeKopernikus;
    default: return index;
  }
}

std::string_view satellite_listing(std::uint8_t code) {
  switch (code) {
    case otv::kSatCodeAstra: return "Astra 19,2\xB0" "E";
    case otv::kSatCodeHotbird: return "Hotbird 13\xB0" "E";
    case otv::kSatCodeKopernikus: return "Kopernikus 23,5\xB0" "E";
    case otv::kSatCodeTurksat: return "T\xFCrksat 42\xB0" "E";
    default: return "belibig";
  }
}

// Orbital position bytes (four BCD digits, tenths of a degree) of a code.
std::array<std::uint8_t, 2> orbital_position(std::uint8_t code) {
  switch (code) {
    case otv::kSatCodeAstra: return {otv::kOrbitalAstraHigh, otv::kOrbitalAstraLow};
    case otv::kSatCodeHotbird: return {otv::kOrbitalHotbirdHigh, otv::kOrbitalHotbirdLow};
    case otv::kSatCodeKopernikus: return {otv::kOrbitalKopernikusHigh, otv::kOrbitalKopernikusLow};
    default: return {0x00, 0x00};
  }
}

constexpr std::int32_t kMaxTransponders = pid::kTransponderSlots;  // 400
constexpr std::int32_t kMaxServices = otv::kServiceSlots;          // 2,000
// The second walk covers the length of a standard OTV image.
constexpr std::int32_t kSecondWalkBytes = otv::kStandardSize;

constexpr std::string_view kIndent = "     ";  // five blanks before each listed item

class OtvFromPid {
 public:
  OtvFromPid(RunState& run, Console& console, ByteStream& out)
      : run_(run), console_(console), out_(out), shape_(shape_for(run)) {}

  // Header, counts and service table; stops at the first failed check.
  void first_walk(ByteStream& in);
  // Transponder records and everything after them.
  void second_walk(ByteStream& in);

 private:
  void fail(std::string_view line) {
    console_.line(line);
    run_.source_invalid = true;
  }
  void zeros(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) out_.put(0x00);
  }
  void heading(std::string_view text) {
    clear_with_banner(console_);
    console_.line("   bitte warten...");
    console_.line_end();
    console_.line(text);
    console_.line_end();
  }
  void signature_byte(std::int32_t offset, std::uint8_t b);
  std::uint8_t header_byte(std::int32_t offset, std::uint8_t b) const;
  void count_byte(std::int32_t offset, std::uint8_t b);
  void service_byte(std::int32_t offset, std::uint8_t b);
  void end_of_services();
  void transponder_byte(std::int32_t offset, std::uint8_t b);
  void write_transponder_record(std::int32_t record);
  void end_of_transponders();
  void copy_template();

  RunState& run_;
  Console& console_;
  ByteStream& out_;
  const TargetShape shape_;

  // The source's counts: transponders T, services M and TV list N.
  std::uint16_t transponders_ = 0;
  std::uint16_t services_ = 0;
  std::uint16_t tv_list_ = 0;
  bool services_done_ = false;
  bool transponders_done_ = false;

  // Fields of the transponder record being read.
  std::uint8_t tsid_[2] = {0, 0};
  std::uint8_t onid_[2] = {0, 0};
  std::uint32_t frequency_ = 0;
  std::uint32_t symbol_rate_ = 0;
  std::uint8_t polarisation_ = 0;
  std::uint8_t code_ = 0;
};

void OtvFromPid::signature_byte(std::int32_t offset, std::uint8_t b) {
  if (offset == pid::kSignature1Offset && b != pid::kSignature1) fail("  fehler=1");
  if (offset == pid::kLengthLowOffset && b != pid::kLengthLow) fail("  fehler=2");
  if (offset == pid::kModelOffset && b != pid::kModel) fail("  fehler=3");
}

std::uint8_t OtvFromPid::header_byte(std::int32_t offset, std::uint8_t b) const {
  switch (offset) {
    case otv::kLengthOffset: return otv::kLengthByte2;
    case otv::kLengthOffset + 1: return otv::kLengthByte3;
    case otv::kLengthOffset + 2: return otv::kLengthByte4;
    case otv::kLengthLowOffset: return shape_.length_low;
    case otv::kModelOffset: return shape_.model;
    case otv::kModelOffset + 1:  // offsets 8, 9: zero
    case otv::kModelOffset + 2: return 0x00;
    default: return b;  // offsets 0, 1, 6 and 10-15 come from the source
  }
}

void OtvFromPid::count_byte(std::int32_t offset, std::uint8_t b) {
  Tally& t = run_.tally;
  switch (offset) {
    case pid::kTransponderCountOffset: t.transponder_count.high = b; break;
    case pid::kTransponderCountOffset + 1:
      t.transponder_count.low = b;
      transponders_ = be16(t.transponder_count.high, b);
      if (transponders_ > kMaxTransponders) fail("  fehler=4 (mehr als 400 Transponder)");
      break;
    case pid::kServiceCountOffset: t.service_count.high = b; break;
    case pid::kServiceCountOffset + 1:
      t.service_count.low = b;
      services_ = be16(t.service_count.high, b);
      if (services_ > kMaxServices) fail("  fehler=5 (mehr als 2000 Services)");
      break;
    case pid::kTvListCountOffset: t.tv_list_count.high = b; break;
    case pid::kTvListCountOffset + 1:
      t.tv_list_count.low = b;
      tv_list_ = be16(t.tv_list_count.high, b);
      break;
    case pid::kRadioListCountOffset: t.radio_list_count.high = b; break;
    case pid::kRadioListCountOffset + 1: t.radio_list_count.low = b; break;
    default: break;
  }
}

// One byte of the PID service table. Record k (1-based) becomes the OTV
// service record 00 00, type, 22 name bytes, 00, value A, value B, 00 00.
void OtvFromPid::service_byte(std::int32_t offset, std::uint8_t b) {
  const std::int32_t rel = offset - pid::kServiceTableOffset;
  const std::int32_t k = rel / pid::kServiceRecordSize + 1;
  const std::int32_t field = rel % pid::kServiceRecordSize;
  const bool tv = k <= tv_list_;
  constexpr std::int32_t kNameEnd = pid::kSvcNameField + pid::kSvcNameSize;  // first byte after the name
  constexpr std::int32_t kValuesEnd = pid::kSvcValueBField + 2;             // first byte after value B
  if (field == pid::kSvcNameField) {
    out_.put(0x00);  // service number
    out_.put(0x00);
    out_.put(tv ? otv::kServiceTv : otv::kServiceRadio);
    // TV and radio services are numbered in their own lists.
    console_.text(kIndent);
    console_.number(tv ? k : k - tv_list_);
    console_.text(". ");
  }
  if (field < kNameEnd) {
    out_.put(b);
    console_.put(b);
    if (field == kNameEnd - 1) {
      console_.line_end();
      out_.put(0x00);  // the zero byte after the name
    }
  } else if (field >= pid::kSvcValueAField && field < kValuesEnd) {
    out_.put(b);  // values A and B
  } else if (field == kValuesEnd) {
    out_.put(0x00);  // the zero byte and the flags byte
    out_.put(0x00);
  }
  // The table is complete after byte 50 of the last record.
  if (k == services_ && field == pid::kServiceRecordSize - 2) end_of_services();
}

// The service region always fills its 2,000 slots.
void OtvFromPid::end_of_services() {
  services_done_ = true;
  if (services_ < kMaxServices) {
    heading("   Transponder-Liste:");
    zeros(otv::kServiceTableSize - otv::kServiceRecordSize * services_);
  }
}

void OtvFromPid::first_walk(ByteStream& in) {
  constexpr std::int32_t kHeaderEnd = otv::kHeaderSize;
  for (std::int32_t p = 1; p <= pid::kImageSize && !run_.source_invalid; ++p) {
    run_.file_pos = p;
    const std::int32_t offset = p - 1;
    const std::uint8_t b = in.get();
    signature_byte(offset, b);
    // The header byte of a failing offset is still written.
    if (offset < kHeaderEnd) out_.put(header_byte(offset, b));
    if (run_.source_invalid) break;
    count_byte(offset, b);
    if (run_.source_invalid || services_done_ || offset < pid::kServiceTableOffset) continue;
    if (services_ == 0) {
      end_of_services();  // an empty table is complete where it would begin
      continue;
    }
    service_byte(offset, b);
  }
}

// One byte of the PID transponder table (20-byte records from offset 24).
// The framing runs on past record T without effect.
void OtvFromPid::transponder_byte(std::int32_t offset, std::uint8_t b) {
  const std::int32_t rel = offset - pid::kTransponderTableOffset;
  const std::int32_t j = rel / pid::kTransponderRecordSize + 1;
  const std::int32_t field = rel % pid::kTransponderRecordSize;
  const bool in_use = j <= transponders_;
  switch (field) {
    case pid::kTpTsidField: tsid_[0] = b; break;
    case pid::kTpTsidField + 1: tsid_[1] = b; break;
    case pid::kTpOnidField: onid_[0] = b; break;
    case pid::kTpOnidField + 1: onid_[1] = b; break;
    case pid::kTpFrequencyField: frequency_ = b; break;
    case pid::kTpFrequencyField + 1:
    case pid::kTpFrequencyField + 2: frequency_ = frequency_ * 256 + b; break;
    case pid::kTpFrequencyField + 3:
      frequency_ = frequency_ * 256 + b;
      if (in_use) {
        console_.text(kIndent);
        console_.number(frequency_);
        console_.text(", ");
      }
      break;
    case pid::kTpPolarisationField:
      if (b == pid::kPolarisationHorizontal) {
        polarisation_ = otv::kPolarisationHorizontal;
        if (in_use) console_.text("h, ");
      } else if (b == pid::kPolarisationVertical) {
        polarisation_ = otv::kPolarisationVertical;
        if (in_use) console_.text("v, ");
      } else {
        polarisation_ = 0x00;
      }
      break;
    case pid::kTpSymbolRateField: symbol_rate_ = b; break;
    case pid::kTpSymbolRateField + 1:
    case pid::kTpSymbolRateField + 2: symbol_rate_ = symbol_rate_ * 256 + b; break;
    case pid::kTpSymbolRateField + 3:
      symbol_rate_ = symbol_rate_ * 256 + b;
      if (in_use) {
        console_.number(symbol_rate_);
        console_.text(", ");
      }
      break;
    case pid::kTpSatelliteIndexField:
      code_ = satellite_code(b);
      if (in_use) console_.line(satellite_listing(code_));
      break;
    case pid::kTpSatelliteIndexField + 1:
      if (in_use) write_transponder_record(j);
      break;
    default: break;
  }
  if (j == transponders_ && field == pid::kTransponderRecordSize - 1) end_of_transponders();
}

void OtvFromPid::write_transponder_record(std::int32_t record) {
  std::array<std::uint8_t, otv::kTransponderRecordSize> r{};
  r[otv::kTpSatelliteCodeField] = code_;
  r[otv::kTpOnidField] = onid_[0];
  r[otv::kTpOnidField + 1] = onid_[1];
  r[otv::kTpTsidField] = tsid_[0];
  r[otv::kTpTsidField + 1] = tsid_[1];
  r[otv::kTpConst11Field] = otv::kTpConst11;
  r[otv::kTpConst14Field] = otv::kTpConst14;
  // Eight BCD digits: values of 100,000,000 and more keep their low eight digits.
  for (int k = 0; k < 4; ++k) {
    r[otv::kTpFrequencyField + k] = bcd8_byte(frequency_, k);
    r[otv::kTpSymbolRateField + k] = bcd8_byte(symbol_rate_, k);
  }
  const auto orbital = orbital_position(code_);
  r[otv::kTpOrbitalField] = orbital[0];
  r[otv::kTpOrbitalField + 1] = orbital[1];
  r[otv::kTpPolarisationField] = polarisation_;
  r[otv::kTpConst31Field] = otv::kTpConst31;
  r[otv::kTpContinuationField] = record < transponders_ ? otv::kContinuationMore : otv::kContinuationLast;
  for (const std::uint8_t byte : r) out_.put(byte);
}

// After the last transponder record: the padding of the transponder area,
// the satellite table, the zero area, the count block and the trailer.
void OtvFromPid::end_of_transponders() {
  transponders_done_ = true;
  heading("   Sat-Default-Liste:");
  zeros(otv::kTransponderAreaSize - otv::kTransponderRecordSize * transponders_);
  copy_template();
  zeros(shape_.further_size);

  const Tally& t = run_.tally;
  out_.put(t.tv_list_count.high);
  out_.put(t.tv_list_count.low);
  out_.put(t.radio_list_count.high);
  out_.put(t.radio_list_count.low);
  out_.put_be16(0);  // not used
  out_.put(t.transponder_count.high);
  out_.put(t.transponder_count.low);
  out_.put(t.service_count.high);
  out_.put(t.service_count.low);
  out_.put_be16(0);  // bouquets
  out_.put_be16(otv::kBuiltSatelliteCount);
  zeros(shape_.trailer_padding);
  for (const std::uint8_t byte : otv::kTrailerMagic) out_.put(byte);
  out_.put(shape_.format.f1);
  out_.put(shape_.format.f2);
  out_.put(otv::kTrailerSpace);
  out_.put(shape_.format.f3);
  out_.put_be16(0);
  out_.put_be16(0);  // the WordCheck slot
}

// Copies the satellite table from "Default.bin" and lists its 48-byte
// records: the record number, then the name in bytes 1-21.
void OtvFromPid::copy_template() {
  ByteStream tpl = ByteStream::open_read(kDefaultBin);
  console_.line_end();
  console_.text(kIndent);
  for (std::int32_t q = 0; q < otv::kSatelliteTableSize; ++q) {
    const std::uint8_t b = tpl.get();
    const std::int32_t record = q / otv::kSatelliteRecordSize;
    const std::int32_t field = q % otv::kSatelliteRecordSize;
    if (field == 0 && record < otv::kSatelliteRecords) {
      console_.number(record + 1);
      console_.text(". ");
    }
    if (field >= otv::kSatelliteNameField && field < otv::kSatelliteNameField + otv::kSatelliteNameSize)
      console_.put(b);
    out_.put(b);
    if (field == otv::kSatelliteRecordSize - 1) {
      console_.line_end();
      console_.text(kIndent);
    }
  }
  console_.line_end();
  // A missing or short template reads as zeros; say so.
  const bool complete = tpl.status() == kStreamOk;
  tpl.close();
  if (!complete) console_.line("   *** Default.bin fehlt oder ist zu kurz ***");
}

void OtvFromPid::second_walk(ByteStream& in) {
  for (std::int32_t p = 1; p <= kSecondWalkBytes; ++p) {
    run_.file_pos = p;
    const std::int32_t offset = p - 1;
    const std::uint8_t b = in.get();
    if (transponders_done_ || offset < pid::kTransponderTableOffset) continue;
    if (transponders_ == 0) {
      end_of_transponders();  // an empty table is complete where it would begin
      continue;
    }
    transponder_byte(offset, b);
  }
  if (transponders_done_) console_.line_end();
}

}  // namespace

StageStatus build_otv_from_pid(RunState& run, Console& console, const std::string& input,
                               const std::string& output) {
  run.source_invalid = false;
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;

  clear_with_banner(console);
  console.line("    bitte warten...");
  console.line_end();
  console.line("    Service-Liste:");
  console.line_end();

  OtvFromPid builder(run, console, files.out());
  builder.first_walk(files.in());
  // A source that failed a check gets nothing beyond its header bytes.
  if (!run.source_invalid) {
    files.reopen_input();
    builder.second_walk(files.in());
  }
  return files.close();
}

}  // namespace brovik
