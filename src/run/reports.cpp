#include "run/reports.h"

#include <optional>
#include <string_view>

namespace brovik {

namespace {

// A label and a 16-bit count, shown as a signed decimal; no line end.
void count_text(Console& c, std::string_view label, const Count16& count) {
  c.text(label);
  c.number(count.value());
}

void transponders(Console& c, const RunState& r) { count_text(c, "   Transponder:  ", r.tally.transponder_count); }
void services(Console& c, const RunState& r) { count_text(c, "   Service:      ", r.tally.service_count); }
void tv_list(Console& c, const RunState& r) { count_text(c, "   TV-Liste:     ", r.tally.tv_list_count); }
void radio_list(Console& c, const RunState& r) { count_text(c, "   Radio-Liste:  ", r.tally.radio_list_count); }

// T, S, TV and R, one line each.
void four_count_lines(Console& c, const RunState& r) {
  transponders(c, r);
  c.line_end();
  services(c, r);
  c.line_end();
  tv_list(c, r);
  c.line_end();
  radio_list(c, r);
  c.line_end();
}

void checks(Console& c, const RunState& r) {
  c.text("   WordCheck:    0x");
  c.line(hex4(r.word_sum));
  c.text("   ByteCheck:    0x");
  c.line(hex4(r.byte_sum));
}

enum class Report { pid, retarget, fake_onid };

// The line naming the written file; none when no row of the table matches.
std::optional<std::string_view> result_line(const RunState& r, Report report) {
  const std::uint8_t t = r.target_code;
  if (t == kTargetMatrix && r.model_variant == kModelPlain) return "   -> Matrix65.bin <-";
  if (t == kTargetMcZap) return "   -> McZap.bin <-";
  if (t == kTargetMatrix67 && r.layout_rev == kLayoutStandard) return "   -> Matrix69.bin <-";
  if (t == kTargetMatrix67 && r.layout_rev == kLayoutLater)
    return report == Report::retarget ? "   -> Matrix70.bin <-" : "   -> Matrix69.bin <-";
  if (t == kTargetJstv) return "   -> JSTV.bin <-";
  if (t == kTargetMatrix && r.model_variant == kModelAction) return "   -> Action.bin <-";
  if (t == kTargetConaxGsx && report != Report::fake_onid) {
    if (r.ca_variant == kCaConax) return "   -> Conax.bin <- funktioniert noch nicht!!!";
    if (r.ca_variant == kCaGsx2Mb) return "   -> GSX_2MB.bin <- funktioniert noch nicht!!!";
    if (r.ca_variant == kCaGsx4Mb) return "   -> GSX_4MB.bin <- funktioniert noch nicht!!!";
  }
  if (t == kTargetMatrix && r.model_variant == kModelCw) return "   -> Matrix35.bin <-";
  return std::nullopt;
}

void write_result_line(Console& c, const RunState& r, Report report) {
  if (const auto line = result_line(r, report)) c.line(*line);
}

}  // namespace

std::string hex4(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return s;
}

void write_v71_report(Console& c, const RunState& r) {
  transponders(c, r);
  c.line(" von 300 max.");
  services(c, r);
  c.line(" von 1999 max.");
  tv_list(c, r);
  c.line_end();
  radio_list(c, r);
  c.line_end();
  c.line("   Bouquets:      9 von 16 max.");
  c.line("   Satelliten:   29 von 29 max.");
  checks(c, r);
  c.line_end();
  c.line("   -> Max_71.bin <-");
  c.line_end();
}

void write_easy_report(Console& c, const RunState& r) {
  four_count_lines(c, r);
  checks(c, r);
  c.line_end();
  c.line("   Servicetyp:");
  const auto& types = r.tally.service_type_count;
  // The Astra TV services (retyped to 9) are shown with type 1.
  const std::int16_t shown[4] = {static_cast<std::int16_t>(types[0] + r.tally.astra_tv_count), types[1], types[2],
                                 types[3]};
  static constexpr std::string_view kTypeNames[4] = {" (digital TV)", "  (digital Radio)", "    (TeleText)",
                                                     "    (NVOD Ref.)"};
  for (int t = 0; t < 4; ++t) {
    c.text("   Typ");
    c.number(t + 1);
    c.text(": ");
    c.number(shown[t]);
    c.line(kTypeNames[t]);
  }
  c.line_end();
  c.line("   -> Easy.bin <-");
}

void write_pid_report(Console& c, const RunState& r) {
  four_count_lines(c, r);
  c.line("   Bouquets:     0");  // the PID chains count no bouquets
  checks(c, r);
  c.line_end();
  write_result_line(c, r, Report::pid);
}

void write_dbox_report(Console& c, const RunState& r) {
  c.line_end();
  c.text("   TV:      ");
  c.number(r.tally.dbox_tv_count);
  c.line_end();
  c.text("   Radio:    ");
  c.number(r.tally.dbox_radio_count);
  c.line_end();
  c.text("   NVOD:       ");
  c.number(r.tally.dbox_nvod_count);
  c.line_end();
  c.text("   Service: ");
  c.number(r.tally.dbox_service_count);
  c.line_end();
  c.line_end();
}

void write_retarget_report(Console& c, const RunState& r) {
  c.line_end();
  tv_list(c, r);
  c.line_end();
  radio_list(c, r);
  c.line_end();
  c.line("   Netswerke:    0");  // no stage counts networks
  transponders(c, r);
  c.line_end();
  services(c, r);
  c.line_end();
  count_text(c, "   Bouquets:     ", r.tally.bouquet_count);
  c.line_end();
  count_text(c, "   Satelliten:   ", r.tally.satellite_count);
  c.line_end();
  checks(c, r);
  c.line_end();
  write_result_line(c, r, Report::retarget);
}

void write_fake_onid_report(Console& c, const RunState& r) {
  c.line_end();
  count_text(c, "   Satelliten:   ", r.tally.satellite_count);
  c.line_end();
  four_count_lines(c, r);
  c.text("   FakeONIDs:    ");
  c.number(r.tally.fake_onid_count);
  c.line_end();
  checks(c, r);
  c.line_end();
  write_result_line(c, r, Report::fake_onid);
}

}  // namespace brovik
