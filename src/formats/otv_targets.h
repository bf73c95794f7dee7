// SPDX-License-Identifier: GPL-3.0-or-later
// The OTV images of the targets: for each row of the target menu that leads
// to an OTV image, what each producer writes there. The producers differ:
// the PID-to-OTV builder gives JSTV and the Matrix 6.7 row other model bytes
// than the re-targeting readers, the re-targeting reader gives the GSX rows
// their own format bytes and the GSX 2 MB row the McZap model byte, and the
// readers write "Matrix70w.bin" where the builder and the FakeONID reader
// write "Matrix69.bin".
//
// Data only; the layouts' sizes and regions are in otv_layout.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/otv_layout.h"

namespace brovik::otv {

enum class Layout : std::uint8_t { standard, later, conax };
enum class Producer : std::uint8_t { pid_builder, otv_reader, fake_onid_reader };

// What one producer writes for one row of the target menu.
struct TargetImage {
  std::uint8_t menu_number;  // row of the target menu, 2..13
  Producer producer;
  std::string_view file;     // the target file it writes; empty when none
  Layout layout;             // the layout its checks cover
  std::uint8_t length_low;   // header offset 5
  std::uint8_t model;        // header offset 7
  TrailerFormat format;      // trailer format bytes F1 F2 F3
};

// The target menu's row of the Conax target. Target code 60 typed at the
// menu in place of a row number is written as this row's image, to no file.
inline constexpr std::uint8_t kConaxMenuRow = 6;

inline constexpr std::array<TargetImage, 33> kTargetImages = {{
    // The PID-to-OTV builder (source format 2).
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
    // The re-targeting reader (source format 1).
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
    // The FakeONID reader (source format 3): no Conax / SX rows.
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

// The image a producer writes for a row of the target menu; nullptr when it
// writes none there.
constexpr const TargetImage* find_target_image(std::uint8_t menu_number, Producer producer) {
  for (const TargetImage& image : kTargetImages) {
    if (image.menu_number == menu_number && image.producer == producer) return &image;
  }
  return nullptr;
}

// Bytes of an image in a layout, as its checks cover it.
constexpr std::int32_t layout_size(Layout layout) {
  switch (layout) {
    case Layout::later: return kLaterSize;
    case Layout::conax: return kConaxSize;
    case Layout::standard: break;
  }
  return kStandardSize;
}

// The words the finishing checks cover in a layout, and the words of the
// target file written in it: the later layout's file keeps the standard
// length and ends in zero bytes.
constexpr std::int32_t checked_words(Layout layout) { return layout_size(layout) / 2; }
constexpr std::int32_t written_words(Layout layout) {
  return layout == Layout::later ? kStandardWords : checked_words(layout);
}

// The length field holds the image size less the header (offsets 2-5,
// 0x0001C2 and the low byte).
static_assert([] {
  for (const TargetImage& image : kTargetImages) {
    if (kLengthAboveLow + image.length_low != layout_size(image.layout) - kHeaderSize) return false;
  }
  return true;
}());

}  // namespace brovik::otv
