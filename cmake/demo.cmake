# SPDX-License-Identifier: GPL-3.0-or-later
# Demo folder: `cmake --build --preset demo --target demo` lays out demo/ at
# the top of the source tree (ignored by git) with "Default.bin", a
# zero-filled stand-in "Default7.bin" (kept when a real one is there) and
# the three sample files written from data/channels.txt. demo.sh builds it
# and starts brovik in it.
set(BROVIK_DEMO_DIR ${PROJECT_SOURCE_DIR}/demo)
get_target_property(_demo_default_bin brovik_default_bin BROVIK_FILE)
add_custom_target(demo
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BROVIK_DEMO_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${_demo_default_bin} ${BROVIK_DEMO_DIR}/Default.bin
  COMMAND brovik_samples ${PROJECT_SOURCE_DIR}/data/channels.txt ${BROVIK_DEMO_DIR} ${_demo_default_bin}
  COMMENT "Laying out the demo folder ${BROVIK_DEMO_DIR}"
  VERBATIM)
add_dependencies(demo brovik brovik_samples brovik_default_bin)
