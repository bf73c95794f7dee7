// The OTV images that the conversions write for the rows of the target
// menu: which reader or builder writes them, under which file name, in
// which layout, and the header and trailer bytes that tell them apart.
//
// Several rows write identical files (Matrix65.bin, Action.bin and
// Matrix69.bin from a PID source differ only in their name).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/otv_layout.h"

namespace brovik::otv {

// The layout the checks of an image cover: 115,420, 115,372 or 115,428 bytes.
enum class Layout : std::uint8_t { standard, later, conax };
// What writes the image: the PID-to-OTV builder, the re-targeting reader of
// an OTV source, or the FakeONID reader.
enum class Producer : std::uint8_t { pid_builder, otv_reader, fake_onid_reader };

struct TargetImage {
  std::uint8_t menu_number;  // row of the target menu, 2..13
  Producer producer;
  std::string_view file;     // the target file it writes; empty when none
  Layout layout;             // the layout its checks cover
  std::uint8_t length_low;   // header offset 5
  std::uint8_t model;        // header offset 7
  TrailerFormat format;      // trailer format bytes F1 F2 F3
};

inline constexpr std::array<TargetImage, 33> kTargetImages = {{
    // The PID-to-OTV builder: the standard layout, the later one for the
    // rows that set layout_rev, the standard layout at the Conax / SX size
    // for target code 60.
    {2, Producer::pid_builder, "Matrix65.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatMatrix},
    {3, Producer::pid_builder, "McZap.bin", Layout::standard, kLengthLowStandard, kModelMcZap, kFormatMatrix},
    {4, Producer::pid_builder, "Matrix69.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatMatrix},
    {5, Producer::pid_builder, "JSTV.bin", Layout::standard, kLengthLowStandard, kModelAlt, kFormatJstv},
    {6, Producer::pid_builder, "Conax.bin", Layout::conax, kLengthLowConax, kModelMatrix, kFormatConax},
    {7, Producer::pid_builder, "Action.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatMatrix},
    {8, Producer::pid_builder, "Matrix69.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatLaterMatrix67},
    {9, Producer::pid_builder, "Action.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatMatrix},
    {10, Producer::pid_builder, "JSTV.bin", Layout::later, kLengthLowLater, kModelAlt, kFormatLaterJstv},
    {11, Producer::pid_builder, "GSX_2MB.bin", Layout::conax, kLengthLowConax, kModelMatrix, kFormatConax},
    {12, Producer::pid_builder, "GSX_4MB.bin", Layout::conax, kLengthLowConax, kModelMatrix, kFormatConax},
    {13, Producer::pid_builder, "Matrix35CW.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatMatrix},
    // The re-targeting reader: the layout of the chosen target.
    {2, Producer::otv_reader, "Matrix65.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatMatrix},
    {3, Producer::otv_reader, "McZap.bin", Layout::standard, kLengthLowStandard, kModelMcZap, kFormatMatrix},
    {4, Producer::otv_reader, "Matrix69.bin", Layout::standard, kLengthLowStandard, kModelAlt, kFormatMatrix},
    {5, Producer::otv_reader, "JSTV.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatJstv},
    {6, Producer::otv_reader, "Conax.bin", Layout::conax, kLengthLowConax, kModelMatrix, kFormatConax},
    {7, Producer::otv_reader, "Action.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatMatrix},
    {8, Producer::otv_reader, "Matrix70w.bin", Layout::later, kLengthLowLater, kModelAlt, kFormatLaterMatrix67},
    {9, Producer::otv_reader, "Action.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatMatrix},
    {10, Producer::otv_reader, "JSTV.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatLaterJstv},
    {11, Producer::otv_reader, "GSX_2MB.bin", Layout::conax, kLengthLowConax, kModelMcZap, kFormatGsx},
    {12, Producer::otv_reader, "GSX_4MB.bin", Layout::conax, kLengthLowConax, kModelMatrix, kFormatGsx},
    {13, Producer::otv_reader, "Matrix35CW.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatMatrix},
    // The FakeONID reader: no Conax / SX targets.
    {2, Producer::fake_onid_reader, "Matrix65.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatMatrix},
    {3, Producer::fake_onid_reader, "McZap.bin", Layout::standard, kLengthLowStandard, kModelMcZap, kFormatMatrix},
    {4, Producer::fake_onid_reader, "Matrix69.bin", Layout::standard, kLengthLowStandard, kModelAlt, kFormatMatrix},
    {5, Producer::fake_onid_reader, "JSTV.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatJstv},
    {7, Producer::fake_onid_reader, "Action.bin", Layout::standard, kLengthLowStandard, kModelMatrix, kFormatMatrix},
    {8, Producer::fake_onid_reader, "Matrix69.bin", Layout::later, kLengthLowLater, kModelAlt, kFormatLaterMatrix67},
    {9, Producer::fake_onid_reader, "Action.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatMatrix},
    {10, Producer::fake_onid_reader, "JSTV.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatLaterJstv},
    {13, Producer::fake_onid_reader, "Matrix35CW.bin", Layout::later, kLengthLowLater, kModelMatrix, kFormatMatrix},
}};

}  // namespace brovik::otv
