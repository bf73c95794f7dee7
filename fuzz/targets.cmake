# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets: fuzz/<name>_fuzz.cpp each. Read by fuzz/CMakeLists.txt
# and by the corpus replay in tests/fuzz/, which builds the same entry
# points without libFuzzer.
set(BROVIK_FUZZ_TARGETS whole_run dbox retarget fake_onid v71 pid_to_otv otv_to_easy inspect edit)
