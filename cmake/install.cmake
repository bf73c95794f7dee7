# Install rules: the program, the shipped "Default.bin", the manual page and
# the README, in the usual places under the prefix.
include(GNUInstallDirs)
install(TARGETS brovik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_target_property(_install_default_bin brovik_default_bin BROVIK_FILE)
install(FILES ${_install_default_bin} DESTINATION ${CMAKE_INSTALL_DATADIR}/brovik)
install(FILES ${PROJECT_SOURCE_DIR}/doc/brovik.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brovik)
