// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/edit_fixtures.h"

#include "imagekit/dbox_list.h"
#include "imagekit/otv_image.h"
#include "imagekit/otv_layouts.h"
#include "imagekit/pid_image.h"
#include "support/max71_expect.h"

namespace brovik::test {

namespace {

// Builds small settings files in memory from one list of five services. otv_image fills, counts
// and checks a standard image; the other OTV forms and the v7.1 file are derived from it, while
// the PID and dbox fixtures use their own builders. The checks are stored after the records and
// the counts, because a later change to the image would leave them wrong.
imagekit::OtvImage otv_image(std::uint16_t bouquets) {
  imagekit::OtvImage image;
  for (const FixtureService& s : fixture_services()) {
    imagekit::OtvService service;
    service.type = s.type;
    service.name = s.name;
    service.value_a = s.value_a;
    service.value_b = s.value_b;
    image.add_service(service);
  }
  image.add_transponder({});
  // The list lengths come first here, 3 TV (types 1, 1 and 3) and 2 radio, then 1 transponder and
  // 5 services. The PID call below takes the same numbers in another order.
  image.set_counts(3, 2, 1, 5, bouquets, 27);
  image.store_checks();
  return image;
}

}  // namespace

const std::vector<FixtureService>& fixture_services() {
  static const std::vector<FixtureService> services = {
      {1, "ZDF", 28006, 1},
      {2, "Bayern 3", 28400, 2},
      {1, "arte", 28724, 3},
      {2, "Antenne", 28401, 2},
      {3, "\xC4rger TV", 28007, 1},
  };
  return services;
}

Bytes otv_standard_fixture(std::uint16_t bouquets) { return otv_image(bouquets).bytes(); }
Bytes otv_later_fixture() { return imagekit::otv_later_layout(otv_image(0)); }
Bytes otv_conax_sx_fixture() { return imagekit::otv_conax_sx_layout(otv_image(0)); }
Bytes otv_conax_standard_fixture() { return imagekit::otv_conax_standard_layout(otv_image(0)); }

Bytes pid_fixture() {
  imagekit::PidImage image;
  image.add_transponder({});
  // Indexes 0, 2 and 4 are the TV services, 1 and 3 the radio ones. This order has to agree with
  // the 3 and 2 passed to set_counts.
  for (const int k : {0, 2, 4, 1, 3}) {
    const FixtureService& s = fixture_services()[static_cast<std::size_t>(k)];
    image.add_service({s.name, s.type, s.value_a, s.value_b});
  }
  image.set_counts(1, 5, 3, 2);
  image.store_checks();
  return image.bytes();
}

Bytes v71_fixture() { return with_checks(expected_structure(otv_image(0).bytes(), Bytes(11114, 0))); }

Bytes dbox_fixture(const std::vector<std::uint8_t>& types) {
  imagekit::DboxList list;
  for (std::size_t k = 0; k < fixture_services().size(); ++k) {
    const FixtureService& s = fixture_services()[k];
    imagekit::DboxService service;
    // Given types go in unchanged, so a test can ask for an odd one. A list shorter than five
    // leaves the remaining services their own type.
    service.type = k < types.size() ? types[k] : (s.type == 3 ? 4 : s.type);  // no teletext in a dbox list
    service.name = s.name;
    service.field5 = static_cast<std::uint8_t>(s.value_b >> 8);
    service.field6 = static_cast<std::uint8_t>(s.value_b & 0xFF);
    service.number9 = s.value_a;
    list.add(service);
  }
  return list.bytes();
}

}  // namespace brovik::test
