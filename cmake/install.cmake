# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules: the program, the shipped "Default.bin", the manual page
# (gzipped, as Debian wants it), the README, the licence notice and the
# machine-readable copyright file, in the usual places under the prefix.
include(GNUInstallDirs)
find_program(BROVIK_GZIP gzip REQUIRED)

set(_install_manual ${PROJECT_BINARY_DIR}/doc/brovik.1.gz)
add_custom_command(
  OUTPUT ${_install_manual}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/doc/brovik.1 ${PROJECT_BINARY_DIR}/doc/brovik.1
  COMMAND ${BROVIK_GZIP} -9nf ${PROJECT_BINARY_DIR}/doc/brovik.1
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/brovik.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(brovik_manual ALL DEPENDS ${_install_manual})

install(TARGETS brovik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_target_property(_install_default_bin brovik_default_bin BROVIK_FILE)
install(FILES ${_install_default_bin} DESTINATION ${CMAKE_INSTALL_DATADIR}/brovik)
install(FILES ${_install_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brovik)
