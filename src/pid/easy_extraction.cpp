#include "pid/easy_extraction.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "io/coding.h"
#include "otv/otv_layout.h"
#include "pid/pid_layout.h"

namespace brovik {

namespace {

// Each walk covers the standard OTV image, whatever the source's real size.
constexpr std::int32_t kWalkLength = otv::kStandardSize;

// Positions (1-based) of the signature bytes.
constexpr std::int32_t kSignaturePos = otv::kSignature1Offset + 1;
constexpr std::int32_t kLengthLowPos = otv::kLengthLowOffset + 1;
constexpr std::int32_t kTrailerSignaturePos = otv::kTrailerSignatureOffset + 1;

// Positions of the header bytes that the PID header replaces.
constexpr std::int32_t kLengthByte3Pos = pid::kLengthOffset + 2;
constexpr std::int32_t kLengthByte4Pos = pid::kLengthOffset + 3;
constexpr std::int32_t kPidLengthLowPos = pid::kLengthLowOffset + 1;
constexpr std::int32_t kModelPos = pid::kModelOffset + 1;
// Positions 17..24 (the first bytes of the OTV service table) become zero.
constexpr std::int32_t kHeaderZeroFirstPos = otv::kHeaderSize + 1;
constexpr std::int32_t kHeaderLastPos = pid::kHeaderSize;

// The first transponder record's satellite code.
constexpr std::int32_t kTransponderFirstPos = otv::kTransponderAreaOffset + 1;

// Field numbers (1-based) within a 40-byte OTV transponder record.
constexpr int kFieldSatelliteCode = otv::kTpSatelliteCodeField + 1;
constexpr int kFieldOnidHigh = otv::kTpOnidField + 1;
constexpr int kFieldOnidLow = otv::kTpOnidField + 2;
constexpr int kFieldTsidHigh = otv::kTpTsidField + 1;
constexpr int kFieldTsidLow = otv::kTpTsidField + 2;
// The stored network id is written at these two fields, after the stream id.
constexpr int kFieldOnidOutHigh = otv::kTpTsidField + 3;
constexpr int kFieldOnidOutLow = otv::kTpTsidField + 4;
constexpr int kFieldFrequencyFirst = otv::kTpFrequencyField + 1;
constexpr int kFieldFrequencyLast = otv::kTpFrequencyField + 4;
constexpr int kFieldSymbolRateFirst = otv::kTpSymbolRateField + 1;
constexpr int kFieldSymbolRateLast = otv::kTpSymbolRateField + 4;
constexpr int kFieldPolarisation = otv::kTpPolarisationField + 1;
// The satellite index is written at the continuation byte.
constexpr int kFieldSatelliteOut = otv::kTpContinuationField + 1;
constexpr int kFieldsPerRecord = otv::kTransponderRecordSize;

// Positions of the count block fields (high byte; the low byte follows).
constexpr std::int32_t kTvListPos = otv::kCountBlockOffset + otv::kCountTvList + 1;
constexpr std::int32_t kRadioListPos = otv::kCountBlockOffset + otv::kCountRadioList + 1;
constexpr std::int32_t kTransponderCountPos = otv::kCountBlockOffset + otv::kCountTransponders + 1;
constexpr std::int32_t kServiceCountPos = otv::kCountBlockOffset + otv::kCountServices + 1;
// The PID count fields are written when the bouquet count is reached, the
// first position after the counts this stage takes.
constexpr std::int32_t kCountWritePos = otv::kCountBlockOffset + otv::kCountBouquets + 1;

// The service walk: 32-byte steps from each record's type byte to byte +1
// of the next record.
constexpr std::int32_t kServiceWalkOffset = otv::kServiceTableOffset + otv::kServiceTypeField;  // 18
constexpr int kStepType = 0;
constexpr int kStepNameFirst = otv::kServiceNameField - otv::kServiceTypeField;          // 1
constexpr int kStepNameLast = kStepNameFirst + otv::kServiceNameSize - 1;                 // 22
constexpr int kStepValueAHigh = otv::kServiceValueAField - otv::kServiceTypeField;       // 24
constexpr int kStepValueALow = kStepValueAHigh + 1;
constexpr int kStepValueBHigh = otv::kServiceValueBField - otv::kServiceTypeField;       // 26
constexpr int kStepValueBLow = kStepValueBHigh + 1;
constexpr int kStepFlags = otv::kServiceFlagsField - otv::kServiceTypeField;             // 29
constexpr int kStepWrite = otv::kServiceRecordSize - 1;                                  // 31

constexpr std::string_view kListIndent = "       ";  // seven blanks before every listed entry
constexpr std::string_view kSeparator = ", ";
constexpr std::string_view kHorizontalText = "h, ";
constexpr std::string_view kVerticalText = "v, ";

constexpr std::string_view kFault1 = "  fehler=1";
constexpr std::string_view kFault2 = "  fehler=2";
constexpr std::string_view kFault3 = "  fehler=3";
constexpr std::string_view kFault4 = "  fehler=4 (mehr als 400 Transponder)";

void fail(RunState& run, Console& console, std::string_view line) {
  console.line(line);
  run.source_invalid = true;
}

void put_be32(ByteStream& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.put(be32_byte(v, k));
}

void put_zeros(ByteStream& out, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k) out.put(0);
}

// BCD place values of the four bytes of an eight-digit field.
constexpr std::uint32_t kBcdPlace[4] = {1000000, 10000, 100, 1};

// The transponder table of the first walk, one byte at a time.
class TransponderWalk {
 public:
  TransponderWalk(RunState& run, Console& console, ByteStream& out) : run_(run), console_(console), out_(out) {}

  void start() { field_ = 1; }
  bool active() const { return field_ >= 1; }
  bool astra() const { return astra_; }

  void take(std::uint8_t b) {
    if (field_ == kFieldSatelliteCode) {
      if (b == 0) {
        field_ = kEnded;
        end_of_table();
        return;
      }
      if (records_ == pid::kTransponderSlots) {
        // The PID image has no room for another transponder.
        fail(run_, console_, kFault4);
        field_ = kEnded;
        return;
      }
      if (b < pid::kSatelliteCodes.size()) {
        index_ = pid::kSatelliteCodes[b].index;
        listing_ = pid::kSatelliteCodes[b].listing;
      } else {
        index_ = pid::kSatIndexAny;
        listing_ = pid::kUnknownSatelliteListing;
      }
    } else if (field_ == kFieldOnidHigh) {
      onid_high_ = b;
    } else if (field_ == kFieldOnidLow) {
      onid_low_ = b;
    } else if (field_ == kFieldTsidHigh || field_ == kFieldTsidLow) {
      out_.put(b);
    } else if (field_ == kFieldOnidOutHigh) {
      out_.put(onid_high_);
    } else if (field_ == kFieldOnidOutLow) {
      out_.put(onid_low_);
    } else if (field_ >= kFieldFrequencyFirst && field_ <= kFieldFrequencyLast) {
      const int k = field_ - kFieldFrequencyFirst;
      const std::uint32_t term = bcd_value(b) * kBcdPlace[k];
      frequency_ = k == 0 ? term : frequency_ + term;
      if (field_ == kFieldFrequencyLast) {
        console_.text(kListIndent);
        console_.number(frequency_);
        console_.text(kSeparator);
        put_be32(out_, frequency_);
      }
    } else if (field_ >= kFieldSymbolRateFirst && field_ <= kFieldSymbolRateLast) {
      const int k = field_ - kFieldSymbolRateFirst;
      const std::uint32_t term = bcd_value(b) * kBcdPlace[k];
      symbol_rate_ = k == 0 ? term : symbol_rate_ + term;
      if (field_ == kFieldSymbolRateLast) {
        console_.number(symbol_rate_);
        console_.text(kSeparator);
      }
    } else if (field_ == kFieldPolarisation) {
      std::uint8_t polarisation = pid::kPolarisationHorizontal;
      if (b == otv::kPolarisationHorizontal) {
        console_.text(kHorizontalText);
      } else if (b == otv::kPolarisationVertical) {
        polarisation = pid::kPolarisationVertical;
        console_.text(kVerticalText);
      }
      // Polarisation, the zero bytes up to the symbol rate, the symbol rate.
      out_.put(polarisation);
      put_zeros(out_, pid::kTpSymbolRateField - pid::kTpPolarisationField - 1);
      put_be32(out_, symbol_rate_);
    } else if (field_ == kFieldSatelliteOut) {
      // The zero byte before the satellite index, the index, the record's last two zero bytes.
      put_zeros(out_, pid::kTpSatelliteIndexField - pid::kTpSymbolRateField - 4);
      out_.put(index_);
      put_zeros(out_, pid::kTransponderRecordSize - pid::kTpSatelliteIndexField - 1);
      console_.line(listing_);
      if (index_ == pid::kSatIndexAstra) astra_ = true;
    }
    if (++field_ > kFieldsPerRecord) {
      field_ = 1;
      ++records_;
    }
  }

 private:
  static constexpr int kEnded = -1;  // the table has ended: no later byte is a transponder field

  // Pads the transponder table so that the count fields follow at their offset.
  void end_of_table() {
    const std::int32_t pad =
        pid::kServiceCountOffset - pid::kTransponderTableOffset - pid::kTransponderRecordSize * records_;
    if (pad < 1) return;
    console_.line_end();
    console_.line("   ende der Transponder-Liste");
    console_.line_end();
    console_.line("   bitte warten...");
    console_.line_end();
    console_.line("   Service-Liste:");
    console_.line_end();
    put_zeros(out_, pad);
  }

  RunState& run_;
  Console& console_;
  ByteStream& out_;
  int field_ = 0;  // 0: not reached yet; 1..40: field of the current record
  std::int32_t records_ = 0;
  std::uint8_t onid_high_ = 0;
  std::uint8_t onid_low_ = 0;
  std::uint32_t frequency_ = 0;
  std::uint32_t symbol_rate_ = 0;
  std::uint8_t index_ = 0;
  std::string_view listing_;
  bool astra_ = false;
};

// First walk: header, transponder table and count fields. Returns whether a
// transponder on Astra 19,2°E was converted.
bool header_and_transponders(RunState& run, Console& console, ByteStream& in, ByteStream& out) {
  run.source_invalid = false;
  TransponderWalk transponders(run, console, out);
  Tally& tally = run.tally;
  for (std::int32_t p = 1; p <= kWalkLength && !run.source_invalid; ++p) {
    run.file_pos = p;
    std::uint8_t b = in.get();

    if (p == kSignaturePos && b != otv::kSignature1) {
      fail(run, console, kFault1);
    } else if (p == kLengthLowPos && b != otv::kLengthLowStandard) {
      fail(run, console, kFault2);
    } else if (p == kTrailerSignaturePos && b != otv::kTrailerSignature) {
      fail(run, console, kFault3);
    }

    if (p == kLengthByte3Pos) {
      b = pid::kLengthByte3;
    } else if (p == kLengthByte4Pos) {
      b = pid::kLengthByte4;
    } else if (p == kPidLengthLowPos) {
      b = pid::kLengthLow;
    } else if (p == kModelPos) {
      b = pid::kModel;
    } else if (p >= kHeaderZeroFirstPos && p <= kHeaderLastPos) {
      b = 0;
    }

    if (p == kTransponderFirstPos) transponders.start();
    if (transponders.active()) transponders.take(b);

    if (p <= kHeaderLastPos) out.put(b);

    if (p == kTvListPos) tally.tv_list_count.high = b;
    if (p == kTvListPos + 1) tally.tv_list_count.low = b;
    if (p == kRadioListPos) tally.radio_list_count.high = b;
    if (p == kRadioListPos + 1) tally.radio_list_count.low = b;
    if (p == kTransponderCountPos) tally.transponder_count.high = b;
    if (p == kTransponderCountPos + 1) tally.transponder_count.low = b;
    if (p == kServiceCountPos) tally.service_count.high = b;
    if (p == kServiceCountPos + 1) tally.service_count.low = b;
    if (p == kCountWritePos) {
      for (const Count16& c : {tally.service_count, tally.tv_list_count, tally.radio_list_count}) {
        out.put(c.high);
        out.put(c.low);
      }
    }
  }
  return transponders.astra();
}

// The Astra rule: the final type of a service of a source with an Astra
// transponder.
std::uint8_t astra_type(RunState& run, std::uint8_t type, std::uint16_t value_a, std::uint16_t value_b) {
  const auto signed_a = static_cast<std::int16_t>(value_a);
  const auto& tv_b = pid::kAstraTvValuesB;
  const auto& one_b = pid::kAstraTypeOneValuesB;
  if (std::find(tv_b.begin(), tv_b.end(), value_b) != tv_b.end() && signed_a < pid::kAstraTvALimit) {
    ++run.tally.astra_tv_count;
    return pid::kSvcTypeAstraTv;
  }
  if (std::find(one_b.begin(), one_b.end(), value_b) != one_b.end() && value_a == pid::kAstraTypeOneA) {
    return pid::kSvcTypeTv;
  }
  return type;
}

// Second walk: the service table.
void services(RunState& run, Console& console, ByteStream& in, ByteStream& out, bool astra) {
  std::uint8_t type = 0;
  std::uint8_t flags = 0;
  std::uint8_t a_high = 0, a_low = 0, b_high = 0, b_low = 0;
  std::int32_t written = 0;
  for (std::int32_t p = 1; p <= kWalkLength; ++p) {
    run.file_pos = p;
    const std::uint8_t b = in.get();
    if (p == 1) put_zeros(out, pid::kCountZeroSize);
    const std::int32_t offset = p - 1;
    if (offset < kServiceWalkOffset) continue;
    const std::int32_t step = (offset - kServiceWalkOffset) % otv::kServiceRecordSize;
    const bool first_record = offset - kServiceWalkOffset < otv::kServiceRecordSize;

    if (step == kStepType) {
      // The first record is converted whatever its type; a later empty slot ends the table.
      if (!first_record && b == otv::kServiceEmpty) return;
      type = b;
    } else if (step >= kStepNameFirst && step <= kStepNameLast) {
      if (step == kStepNameFirst) console.text(kListIndent);
      out.put(b);
      console.put(b);
      if (step == kStepNameLast) console.line_end();
    } else if (step == kStepValueAHigh) {
      a_high = b;
    } else if (step == kStepValueALow) {
      a_low = b;
    } else if (step == kStepValueBHigh) {
      b_high = b;
    } else if (step == kStepValueBLow) {
      b_low = b;
      if (astra) type = astra_type(run, type, be16(a_high, a_low), be16(b_high, b_low));
    } else if (step == kStepFlags) {
      flags = b;
    } else if (step == kStepWrite) {
      out.put(static_cast<std::uint8_t>(16 * flags + type));
      put_zeros(out, pid::kSvcValueAField - pid::kSvcZeroField);
      out.put(a_high);
      out.put(a_low);
      out.put(b_high);
      out.put(b_low);
      put_zeros(out, pid::kSvcTailSize);
      if (type >= otv::kServiceTv && type <= otv::kServiceNvod) ++run.tally.service_type_count[type - 1];
      // The PID service table has 2,000 slots.
      if (++written == pid::kServiceSlots) return;
    }
  }
}

}  // namespace

StageStatus extract_otv_for_easy(RunState& run, Console& console, const std::string& input,
                                 const std::string& output) {
  StageFiles files;
  if (auto s = files.open(input, output); s != StageStatus::ok) return s;
  const bool astra = header_and_transponders(run, console, files.in(), files.out());
  if (!run.source_invalid) {
    files.reopen_input();
    services(run, console, files.in(), files.out(), astra);
  }
  return files.close();
}

}  // namespace brovik
