// SPDX-License-Identifier: GPL-3.0-or-later
// The 27 names of the shipped "Default.bin" (Windows-1252) and the console
// listing the builder writes for a satellite table.
#pragma once

#include <array>
#include <string>

namespace brovik::test {

inline const std::array<std::string, 27> kDefaultSatelliteNames = {
    "Hotbird 13\xB0" "E",       "Astra 19,2\xB0" "E",       "Eutelsat W2 16\xB0" "E",
    "Eutelsat W1 10\xB0" "E",   "Eutelsat W3 7\xB0" "E",    "Sirius 5\xB0" "E",
    "Thor 1\xB0W",              "Amos 4\xB0W",              "Telecom 2B/D 5\xB0W",
    "Nilesat 101 7\xB0W",       "Telecom 2A 8\xB0W",        "Telstar 12 15\xB0W",
    "Intelsat 705 18\xB0W",     "NSS k-803 21,5\xB0W",      "Intelsat 605 27,5\xB0W",
    "Hispasat 30\xB0W",         "Kopernikus3 23,5\xB0" "E", "Arabsat 2A 26\xB0" "E",
    "Eurobird 28,5\xB0" "E",    "Arabsat 2B 30\xB0" "E",    "T\xFCrksat 1B 31,3\xB0" "E",
    "Eutelsat W4 36\xB0" "E",   "T\xFCrksat 1C 42\xB0" "E", "Telstar 11 37,5\xB0W",
    "Panamsat 6 43\xB0W",       "Astra2 28,2\xB0" "E",      "Astra3 24,2\xB0" "E",
};

// The listing of the satellite table after its heading: a line end, then
// "     n. name" per record and a last indented empty line.
inline std::string satellite_listing(const std::array<std::string, 27>& names) {
  std::string s = "\n     ";
  for (std::size_t r = 0; r < names.size(); ++r) s += std::to_string(r + 1) + ". " + names[r] + "\n     ";
  return s + "\n";
}

inline std::string default_satellite_listing() { return satellite_listing(kDefaultSatelliteNames); }

}  // namespace brovik::test
