// SPDX-License-Identifier: GPL-3.0-or-later
// The edit model on random valid files under random operations.
//
// Input: the bytes draw a file of one of the editable formats and forms
// (its services, names, values, counts, bouquets and some bytes in the
// regions an edit leaves alone), then the operations (move, rename,
// delete, sort, the opened order, a reference order, undo, redo). After
// each: only the table, the counts, the running numbers and the checks
// changed, the checks are the sums of the check stages, the file reads
// back as the lists; with everything undone, the opened bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/edit_laws.h"
#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brovik::laws::ByteSource source({data, size});
  const brovik::laws::RandomFile file = brovik::laws::random_file(source);
  const std::string broken = brovik::laws::exercise(file.format, file.bytes, source);
  if (!broken.empty()) brovik::fuzz::fail("edit: " + broken);
  return 0;
}
