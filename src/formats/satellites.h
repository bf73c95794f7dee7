// SPDX-License-Identifier: GPL-3.0-or-later
// The two satellite numberings and their names. A PID transponder record
// names its satellite by a satellite index (byte 17, 0..33), an OTV
// transponder record by a satellite code (byte +0, 1..25; 0 ends the OTV
// transponder table). Each index that the OTV images know has one code;
// eight indexes have none.
//
// Data only: one row per index, from which both directions are read.
// Texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brovik::sat {

struct Satellite {
  std::uint8_t index;      // PID satellite index, the row's place in the table
  std::string_view name;   // the name the PID numbering gives it
  std::uint8_t code;       // OTV satellite code; 0: none
  // What the PID-to-OTV builder knows of the satellite: the name it lists
  // for the code, and the orbital position it writes (OTV transponder
  // record +28..+29, four BCD digits in tenths of a degree). The builder
  // maps every index that has a code to that code and writes an index
  // without one as the code of the same number; it lists every other code
  // as kAnyListing and writes no orbital position for it.
  std::string_view builder_name;  // empty: listed as kAnyListing
  std::uint16_t orbital;          // 0: none written
};

inline constexpr std::array<Satellite, 34> kSatellites = {{
    {0, "T\xFCrksat 1C 42\xB0" "E", 23, "T\xFCrksat 42\xB0" "E", 0x0000},
    {1, "Eutelsat W4 36\xB0" "E", 22, {}, 0},
    {2, "T\xFCrksat 1B 31,3\xB0" "E", 21, {}, 0},
    {3, "Arabsat 2B 30\xB0" "E", 20, {}, 0},
    {4, "Astra2 28,2\xB0" "E", 0, {}, 0},
    {5, "Eurobird 28,5\xB0" "E", 19, {}, 0},
    {6, "Arabsat 2A 26\xB0" "E", 18, {}, 0},
    {7, "Kopernikus3 23,5\xB0" "E", 17, "Kopernikus 23,5\xB0" "E", 0x0235},
    {8, "Astra 19,2\xB0" "E", 2, "Astra 19,2\xB0" "E", 0x0192},
    {9, "Eutelsat W2 16\xB0" "E", 3, {}, 0},
    {10, "Hotbird 13\xB0" "E", 1, "Hotbird 13\xB0" "E", 0x0130},
    {11, "Eutelsat W1 10\xB0" "E", 4, {}, 0},
    {12, "Eutelsat W3 7\xB0" "E", 5, {}, 0},
    {13, "Sirius 5\xB0" "E", 6, {}, 0},
    {14, "no name", 0, {}, 0},
    {15, "Thor 1\xB0W", 7, {}, 0},
    {16, "Amos 4\xB0W", 8, {}, 0},
    {17, "Telecom 2B/D 5\xB0W", 9, {}, 0},
    {18, "Nilesat 101 7\xB0W", 10, {}, 0},
    {19, "Telecom 2A 8\xB0W", 11, {}, 0},
    {20, "Telstar 12 15\xB0W", 12, {}, 0},
    {21, "Intelsat 705 18\xB0W", 13, {}, 0},
    {22, "NSS k-803 21,5\xB0W", 14, {}, 0},
    {23, "Intelsat 605 27,5\xB0W", 15, {}, 0},
    {24, "Hispasat 30\xB0W", 16, {}, 0},
    {25, "Intelsat 801 31,5\xB0W", 0, {}, 0},
    {26, "Telstar 11 37,5\xB0W", 24, {}, 0},
    {27, "Astra3 24,2\xB0" "E", 0, {}, 0},
    {28, "Panamsat 6 43\xB0W", 25, {}, 0},
    {29, "Panamsat 1 45\xB0W", 0, {}, 0},
    {30, "any satellite", 0, {}, 0},
    {31, "TELEKOM", 0, {}, 0},
    {32, "PRIMACOM", 0, {}, 0},
    {33, "any satellite", 0, {}, 0},
}};

// Astra 19,2°E.
inline constexpr std::uint8_t kAstraIndex = 8;
// The index that stands for a code without a satellite of its own.
inline constexpr std::uint8_t kAnyIndex = 30;
// What the transponder listings print for such a code.
inline constexpr std::string_view kAnyListing = "belibig";

// The row of a PID satellite index; nullptr past the table.
constexpr const Satellite* satellite_of_index(std::uint8_t index) {
  return index < kSatellites.size() ? &kSatellites[index] : nullptr;
}

// The row of an OTV satellite code; nullptr for 0 and for codes that name no
// satellite.
constexpr const Satellite* satellite_of_code(std::uint8_t code) {
  if (code == 0) return nullptr;
  for (const Satellite& s : kSatellites) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

// The rows are in index order, and no code stands for two indexes.
static_assert([] {
  for (std::size_t i = 0; i < kSatellites.size(); ++i) {
    if (kSatellites[i].index != i) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kSatellites[i].code != 0 && kSatellites[i].code == kSatellites[j].code) return false;
    }
  }
  return true;
}());
static_assert(kSatellites[kAnyIndex].code == 0);
static_assert(kSatellites[kAstraIndex].name == "Astra 19,2\xB0" "E");

}  // namespace brovik::sat
