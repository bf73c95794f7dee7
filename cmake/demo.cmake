# Demo folder: `cmake --build --preset default --target demo` lays out
# demo/ at the top of the source tree (ignored by git) with "Default.bin",
# a zero-filled stand-in "Default7.bin" (kept when a real one is there) and
# the three sample files written from data/channels.txt. demo.sh builds it
# and starts brovik in it.
set(BROVIK_DEMO_DIR ${PROJECT_SOURCE_DIR}/demo)
set(_demo_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${BROVIK_DEMO_DIR})
set(_demo_depends brovik brovik_samples)
set(_demo_default_bin "")
if(TARGET brovik_default_bin)
  set(_demo_default_bin ${PROJECT_BINARY_DIR}/data/Default.bin)
  list(APPEND _demo_commands
       COMMAND ${CMAKE_COMMAND} -E copy ${_demo_default_bin} ${BROVIK_DEMO_DIR}/Default.bin)
  list(APPEND _demo_depends brovik_default_bin)
endif()
add_custom_target(demo
  ${_demo_commands}
  COMMAND brovik_samples ${PROJECT_SOURCE_DIR}/data/channels.txt ${BROVIK_DEMO_DIR} ${_demo_default_bin}
  DEPENDS ${_demo_depends}
  COMMENT "Laying out the demo folder ${BROVIK_DEMO_DIR}"
  VERBATIM)
