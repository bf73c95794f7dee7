// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the starting inputs of the fuzz targets into fuzz/corpus/<target>/:
// usable sources of every chain (shortened where the tail is zeros anyway),
// each with typed answers that select its chain. Run once by fuzz/run.sh
// when a target has no corpus yet.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "imagekit/image_file.h"
#include "imagekit/stress_images.h"

namespace {

using brovik::imagekit::Bytes;

// Drops the trailing zero bytes (they read the same at the end of the file)
// but keeps at least `keep` bytes.
Bytes trimmed(Bytes b, std::size_t keep = 0) {
  while (b.size() > keep && !b.empty() && b.back() == 0) b.pop_back();
  return b;
}

Bytes typed_then(const std::string& typed, const Bytes& source) {
  Bytes b(typed.begin(), typed.end());
  b.push_back(0);
  b.insert(b.end(), source.begin(), source.end());
  return b;
}

Bytes selector_then(std::uint8_t selector, const Bytes& source) {
  Bytes b{selector};
  b.insert(b.end(), source.begin(), source.end());
  return b;
}

void put(const std::string& root, const std::string& target, const std::string& name, const Bytes& bytes) {
  const std::string dir = root + "/" + target;
  std::filesystem::create_directories(dir);
  if (!brovik::imagekit::write_file(dir + "/seed-" + name, bytes)) std::fprintf(stderr, "cannot write %s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = argc > 1 ? argv[1] : "fuzz/corpus";
  using namespace brovik::imagekit;
  const Bytes otv = trimmed(stress_otv_image(40, 12));
  const Bytes pid = trimmed(stress_pid_image(40, 12));
  const Bytes dbox = stress_dbox_list(24);
  const Bytes otv_full = stress_otv_image(2000, 400);
  const Bytes pid_full = stress_pid_image(2000, 400);

  put(root, "whole_run", "otv-to-easy", typed_then("1\n1\nq\n", otv));
  put(root, "whole_run", "pid-to-mczap", typed_then("2\n3\nq\n", pid));
  put(root, "whole_run", "pid-to-conax", typed_then("2\n6\nq\n", pid));
  put(root, "whole_run", "pid-full-to-action", typed_then("2\n9\nq\n", pid_full));
  put(root, "whole_run", "retarget-to-gsx", typed_then("1\n11\nq\n", otv));
  put(root, "whole_run", "retarget-full-to-70w", typed_then("1\n8\nq\n", otv_full));
  put(root, "whole_run", "fake-onid", typed_then("3\n13\nq\n", otv));
  put(root, "whole_run", "v71", typed_then("0\n14\nq\n", otv));
  put(root, "whole_run", "dbox", typed_then("6\n7\nq\n", dbox));
  put(root, "whole_run", "same-format", typed_then("2\n1\n", {}));
  put(root, "whole_run", "not-a-number", typed_then(" \n$1G\n", {}));
  put(root, "whole_run", "input-error", typed_then("+257\n99 more\n", {}));
  put(root, "whole_run", "missing-source", typed_then("2\n60\nnone.bin\n", pid));

  put(root, "pid_to_otv", "mczap", selector_then(1, pid));
  put(root, "pid_to_otv", "conax-no-templates", selector_then(0x10 | 4, pid));
  put(root, "pid_to_otv", "full-gsx", selector_then(9, pid_full));
  put(root, "otv_to_easy", "easy", selector_then(0, otv));
  put(root, "otv_to_easy", "full", selector_then(0, otv_full));
  put(root, "retarget", "matrix65", selector_then(0, otv));
  put(root, "retarget", "conax", selector_then(4, otv));
  put(root, "retarget", "long-70w", selector_then(0x20 | 6, otv_full));
  put(root, "fake_onid", "mczap", selector_then(1, otv));
  put(root, "fake_onid", "long-cw", selector_then(0x20 | 8, otv_full));
  put(root, "v71", "plain", selector_then(0, otv));
  put(root, "v71", "full-no-templates", selector_then(0x10, otv_full));
  put(root, "dbox", "list", selector_then(0, dbox));
  // The command line: small files that the selector pads to the formats' sizes.
  const Bytes otv_head(otv.begin(), otv.begin() + 2048);
  const Bytes pid_head(pid.begin(), pid.begin() + 8200);
  put(root, "inspect", "check-otv-padded", selector_then(1 << 3, otv_head));
  put(root, "inspect", "list-csv-pid-padded", selector_then(3 | 4 << 3, pid_head));
  put(root, "inspect", "check-brief-later", selector_then(1 | 2 << 3, otv_head));
  put(root, "inspect", "list-long-source", selector_then(2 | 6 << 3, otv_head));
  put(root, "inspect", "list-dbox-utf8", selector_then(2 | 4, Bytes(dbox.begin(), dbox.begin() + 192)));
  put(root, "inspect", "check-empty", selector_then(0, {}));
  put(root, "dbox", "odd-tail", selector_then(1, Bytes(dbox.begin(), dbox.begin() + 64 * 3 + 17)));
  // The edit model: the bytes draw a file and the operations; one seed for
  // each editable form (the first byte picks it).
  for (std::uint8_t form = 0; form < 7; ++form) {
    Bytes draw(1500);
    std::uint32_t x = 2463534242u + form;
    for (std::uint8_t& b : draw) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<std::uint8_t>(x);
    }
    draw[0] = form;
    put(root, "edit", "form-" + std::to_string(form), draw);
  }
  return 0;
}
