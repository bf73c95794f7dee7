#include "run/reports.h"

#include <optional>
#include <string_view>

namespace brovik {

namespace {

constexpr std::uint8_t kTargetMatrix = 2;
constexpr std::uint8_t kTargetMcZap = 3;
constexpr std::uint8_t kTargetMatrix67 = 4;
constexpr std::uint8_t kTargetJstv = 5;
constexpr std::uint8_t kTargetConaxGsx = 60;

// A label and a 16-bit count, shown as a signed decimal; no line end.
void count_text(Console& c, std::string_view label, const Count16& count) {
  c.text(label);
  c.number(count.value());
}

void transponders(Console& c, const RunState& r) { count_text(c, "   Transponder:  ", r.tally.transponder_count); }
void services(Console& c, const RunState& r) { count_text(c, "   Service:      ", r.tally.service_count); }
void tv_list(Console& c, const RunState& r) { count_text(c, "   TV-Liste:     ", r.tally.tv_list_count); }
void radio_list(Console& c, const RunState& r) { count_text(c, "   Radio-Liste:  ", r.tally.radio_list_count); }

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
  if (t == kTargetMatrix && r.model_variant == 0) return "   -> Matrix65.bin <-";
  if (t == kTargetMcZap) return "   -> McZap.bin <-";
  if (t == kTargetMatrix67 && r.layout_rev == 0) return "   -> Matrix69.bin <-";
  if (t == kTargetMatrix67 && r.layout_rev == 1)
    return report == Report::retarget ? "   -> Matrix70.bin <-" : "   -> Matrix69.bin <-";
  if (t == kTargetJstv) return "   -> JSTV.bin <-";
  if (t == kTargetMatrix && r.model_variant == 1) return "   -> Action.bin <-";
  if (t == kTargetConaxGsx && report != Report::fake_onid) {
    if (r.ca_variant == 0) return "   -> Conax.bin <- funktioniert noch nicht!!!";
    if (r.ca_variant == 2) return "   -> GSX_2MB.bin <- funktioniert noch nicht!!!";
    if (r.ca_variant == 4) return "   -> GSX_4MB.bin <- funktioniert noch nicht!!!";
  }
  if (t == kTargetMatrix && r.model_variant == 3) return "   -> Matrix35.bin <-";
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
  transponders(c, r);
  c.line_end();
  services(c, r);
  c.line_end();
  tv_list(c, r);
  c.line_end();
  radio_list(c, r);
  c.line_end();
  checks(c, r);
  c.line_end();
  c.line("   Servicetyp:");
  const auto& types = r.tally.service_type_count;
  c.text("   Typ1: ");
  c.number(static_cast<std::int16_t>(types[0] + r.tally.astra_tv_count));
  c.line(" (digital TV)");
  c.text("   Typ2: ");
  c.number(types[1]);
  c.line("  (digital Radio)");
  c.text("   Typ3: ");
  c.number(types[2]);
  c.line("    (TeleText)");
  c.text("   Typ4: ");
  c.number(types[3]);
  c.line("    (NVOD Ref.)");
  c.line_end();
  c.line("   -> Easy.bin <-");
}

void write_pid_report(Console& c, const RunState& r) {
  transponders(c, r);
  c.line_end();
  services(c, r);
  c.line_end();
  tv_list(c, r);
  c.line_end();
  radio_list(c, r);
  c.line_end();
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
  transponders(c, r);
  c.line_end();
  services(c, r);
  c.line_end();
  tv_list(c, r);
  c.line_end();
  radio_list(c, r);
  c.line_end();
  c.text("   FakeONIDs:    ");
  c.number(r.tally.fake_onid_count);
  c.line_end();
  checks(c, r);
  c.line_end();
  write_result_line(c, r, Report::fake_onid);
}

}  // namespace brovik
