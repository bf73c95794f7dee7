// SPDX-License-Identifier: GPL-3.0-or-later
// A reference order from a file of each format and from the CSV that
// `brovik list --csv` writes of it: names matched with case and end blanks
// ignored, values where both carry them, duplicates in turn; the matched
// services first in the reference's order, the others after them in
// theirs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/document.h"
#include "edit/edit_fixtures.h"
#include "edit/model.h"
#include "edit/reference.h"
#include "imagekit/image_file.h"
#include "imagekit/otv_image.h"
#include "support/run_brovik.h"
#include "support/temp_dir.h"

namespace brovik::test {
namespace {

using edit::Document;
using edit::Model;
using edit::Status;

std::uint32_t id_of(const Document& d, const std::string& name) {
  for (std::uint32_t id = 0; id < d.entries().size(); ++id)
    if (d.entries()[id].name == name) return id;
  ADD_FAILURE() << "no service " << name;
  return 0;
}

std::string names(const std::vector<edit::Service>& list) {
  std::string s;
  for (const edit::Service& x : list) s += (s.empty() ? "" : ",") + x.name;
  return s;
}

// A fixture reordered: TV "Ärger TV", ZDF (renamed "zdf"), arte; radio
// Antenne, Bayern 3.
Bytes reordered(const Bytes& fixture, ServiceFormat format) {
  Document d(fixture, format);
  d.unlock_places();
  const std::uint32_t arger[] = {id_of(d, "\xC4rger TV")};
  const std::uint32_t antenne[] = {id_of(d, "Antenne")};
  EXPECT_TRUE(d.move(arger, 1).changed);
  EXPECT_TRUE(d.move(antenne, 1).changed);
  EXPECT_TRUE(d.rename(id_of(d, "ZDF"), "zdf").changed);
  return d.bytes();
}

struct ReferenceForm {
  const char* name;
  std::function<Bytes()> make;
  ServiceFormat format;
};

TEST(ReferenceOrder, FromAFileOfEachFormatAndFromItsCsv) {
  const ReferenceForm forms[] = {
      {"otv.bin", [] { return otv_standard_fixture(); }, ServiceFormat::otv_standard},
      {"later.bin", otv_later_fixture, ServiceFormat::otv_later},
      {"conax.bin", otv_conax_sx_fixture, ServiceFormat::otv_conax_sx},
      {"pid.bin", pid_fixture, ServiceFormat::pid},
      {"MAX_71.bin", v71_fixture, ServiceFormat::v71},
      {"dbox.dvb", [] { return dbox_fixture(); }, ServiceFormat::dbox_list},
  };
  TempDir dir;
  for (const ReferenceForm& f : forms) {
    const Bytes reference = reordered(f.make(), f.format);
    ASSERT_TRUE(imagekit::write_file(dir.file(f.name), reference));
    const RunResult csv = run_brovik_args(dir.path(), {"list", "--csv", f.name});
    ASSERT_EQ(csv.exit_code, 0);
    for (const bool as_csv : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (as_csv ? " as CSV" : ""));
      ASSERT_TRUE(imagekit::write_file(dir.file("a.bin"), otv_standard_fixture()));
      std::string why;
      const auto m = Model::open(dir.file("a.bin"), why);
      ASSERT_NE(m, nullptr);
      const Bytes bytes = as_csv ? Bytes(csv.out.begin(), csv.out.end()) : reference;
      const edit::Result r = m->apply_reference(1, bytes, f.name);
      ASSERT_EQ(r.status, Status::ok) << r.message;
      EXPECT_EQ(r.matched, 5u);
      EXPECT_EQ(r.message, "5 von 5 zugeordnet");
      EXPECT_EQ(names(m->snapshot().tv), "\xC3\x84rger TV,ZDF,arte");
      EXPECT_EQ(names(m->snapshot().radio), "Antenne,Bayern 3");
    }
  }
}

TEST(ReferenceOrder, ValuesWhereBothCarryThemAndDuplicatesInTurn) {
  // Three services named "A" (values B 1, 2, 3) and one "B"; the reference
  // names B, then A with value B 3, then A without values, then C.
  imagekit::OtvImage image;
  for (const std::uint16_t b : {1, 2, 3}) image.add_service({1, "A", 0, b, 0, 0});
  image.add_service({1, "B", 0, 9, 0, 0});
  image.set_counts_from_tables();
  image.store_checks();
  Document d(image.bytes(), ServiceFormat::otv_standard);
  const std::string csv =
      "Art,Nr,Satellit,Satellitenname,Frequenz,Polarisation,Symbolrate,ONID,TSID,Liste,Typ,Name,Wert A,Wert B\n"
      "Service,1,,,,,,,,TV,1,b,0,9\r\n"
      "Service,2,,,,,,,,TV,1,\"A \",0,3\n"
      "Service,3,,,,,,,,TV,1,A,,\n"
      "Service,4,,,,,,,,TV,1,C,0,1\n"
      "Transponder,1,2,Astra,11494000,H,22000000,1,1,,,,,\n";
  std::vector<edit::Reference> reference;
  std::string why;
  ASSERT_TRUE(edit::read_reference(std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()),
                                   reference, why));
  ASSERT_EQ(reference.size(), 4u);
  EXPECT_TRUE(reference[0].has_a && reference[0].has_b);
  EXPECT_FALSE(reference[2].has_a || reference[2].has_b);
  const edit::Outcome out = d.apply_reference(reference);
  EXPECT_EQ(out.matched, 3u);
  EXPECT_EQ(out.message, "3 von 4 zugeordnet");
  // B, the A with value 3, the first A left (value 1), then the A with value 2.
  std::vector<std::uint16_t> values;
  for (const std::uint32_t id : d.list(ServiceList::tv)) values.push_back(d.entries()[id].value_b);
  EXPECT_EQ(values, (std::vector<std::uint16_t>{9, 3, 1, 2}));
}

TEST(ReferenceOrder, ADboxCsvCarriesValueBAsFields5And6) {
  TempDir dir;
  ASSERT_TRUE(imagekit::write_file(dir.file("d.dvb"), reordered(dbox_fixture(), ServiceFormat::dbox_list)));
  const RunResult csv = run_brovik_args(dir.path(), {"list", "--csv", "d.dvb"});
  ASSERT_EQ(csv.exit_code, 0);
  std::vector<edit::Reference> reference;
  std::string why;
  ASSERT_TRUE(edit::read_reference(std::span(reinterpret_cast<const std::uint8_t*>(csv.out.data()), csv.out.size()),
                                   reference, why));
  ASSERT_EQ(reference.size(), 5u);
  EXPECT_EQ(reference[0].name, "\xC4rger TV");
  EXPECT_FALSE(reference[0].has_a);
  EXPECT_TRUE(reference[0].has_b);
  EXPECT_EQ(reference[0].value_b, 1);
  // A wrong value B does not match: arte (value B 3) stays after the matched ones.
  Bytes otv = otv_standard_fixture();
  Document d(otv, ServiceFormat::otv_standard);
  reference[0].value_b = 7;  // "Ärger TV" no longer matches
  EXPECT_EQ(d.apply_reference(reference).matched, 4u);
  std::vector<std::string> tv;
  for (const std::uint32_t id : d.list(ServiceList::tv)) tv.push_back(d.name(id));
  EXPECT_EQ(tv, (std::vector<std::string>{"ZDF", "arte", "\xC4rger TV"}));
}

TEST(ReferenceOrder, WhatIsNoReferenceIsRefused) {
  TempDir dir;
  ASSERT_TRUE(imagekit::write_file(dir.file("a.bin"), otv_standard_fixture()));
  std::string why;
  const auto m = Model::open(dir.file("a.bin"), why);
  ASSERT_NE(m, nullptr);
  const std::string text = "irgendein Text\n";
  const edit::Result r = m->apply_reference(1, Bytes(text.begin(), text.end()), "notiz.txt");
  EXPECT_EQ(r.status, Status::refused);
  EXPECT_EQ(r.message, "Keine Referenz: notiz.txt ist weder eine Datei, die Brovik liest, noch eine CSV-Datei von "
                       "brovik list --csv");
  // Two 64-byte records, the second with type byte 9 (offset 64 + 27): no dbox list.
  Bytes not_dbox(128, 0);
  not_dbox[91] = 9;
  EXPECT_EQ(m->apply_reference(1, not_dbox, "x.dvb").message,
            "Keine Referenz: x.dvb ist weder eine Datei, die Brovik liest, noch eine CSV-Datei von brovik list --csv");
  const std::string bad_csv = "Art,Nr,Liste\nService,1,TV\n";
  EXPECT_EQ(m->apply_reference(1, Bytes(bad_csv.begin(), bad_csv.end()), "x.csv").message,
            "Keine Referenz: x.csv ist eine CSV-Datei ohne die Spalten \"Art\" und \"Name\"");
  EXPECT_EQ(m->revision(), 1u);
}

}  // namespace
}  // namespace brovik::test
