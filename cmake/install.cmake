# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules: the program and the editor's program, the shipped
# "Default.bin", the manual pages in English and German, the changelog
# (both gzipped, as Debian wants them),
# the README and its German counterpart LIESMICH.md (with the screenshot they
# show), the licence notice and the machine-readable copyright file, in the
# usual places under the prefix.
include(GNUInstallDirs)
find_program(BROVIK_GZIP gzip REQUIRED)

# Each gzipped file is made in the build tree from a copy of its source:
# brovik_gzipped(<output.gz> <source>).
set(_install_gzipped "")
function(brovik_gzipped output source)
  get_filename_component(_plain ${output} NAME_WLE)
  get_filename_component(_dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${_dir}/${_plain}
    COMMAND ${BROVIK_GZIP} -9nf ${_dir}/${_plain}
    DEPENDS ${source}
    COMMENT "Compressing ${_plain} for installation"
    VERBATIM)
  set(_install_gzipped ${_install_gzipped} ${output} PARENT_SCOPE)
endfunction()

set(_install_manual ${PROJECT_BINARY_DIR}/doc/brovik.1.gz)
set(_install_manual_de ${PROJECT_BINARY_DIR}/doc/de/brovik.1.gz)
brovik_gzipped(${_install_manual} ${PROJECT_SOURCE_DIR}/doc/brovik.1)
brovik_gzipped(${_install_manual_de} ${PROJECT_SOURCE_DIR}/doc/brovik.de.1)

# The changelog of the native Debian package, in Debian's format; its
# entries are signed by the package's maintainer (package.cmake).
set(BROVIK_PACKAGE_MAINTAINER "The Brovik developers <brovik@invalid>"
    CACHE STRING "Maintainer of the Debian package and signer of its changelog (Name <address>)")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
set(_install_changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
brovik_gzipped(${_install_changelog} ${PROJECT_BINARY_DIR}/packaging/changelog)

add_custom_target(brovik_manual ALL DEPENDS ${_install_gzipped})

install(TARGETS brovik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The editor's program, which only brovik starts (`brovik edit`), among the
# programs that are not for a user to run: libexec/brovik/.
set(_install_programs ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:brovik>)
if(BROVIK_EDITOR)
  install(TARGETS brovik-editor RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/brovik)
  list(APPEND _install_programs ${CMAKE_INSTALL_LIBEXECDIR}/brovik/$<TARGET_FILE_NAME:brovik-editor>)
endif()
# A stripped install (cmake --install --strip, and so the packages) also
# drops the sections that only name the compiler, as Debian's dh_strip does.
if(CMAKE_STRIP)
  foreach(_program IN LISTS _install_programs)
    install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  endforeach()
endif()
get_target_property(_install_default_bin brovik_default_bin BROVIK_FILE)
install(FILES ${_install_default_bin} DESTINATION ${CMAKE_INSTALL_DATADIR}/brovik)
install(FILES ${_install_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_install_manual_de} DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LIESMICH.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/packaging/copyright ${_install_changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brovik)
# The screenshot both guides show, where their link (doc/brovik-edit.png) finds it.
install(FILES ${PROJECT_SOURCE_DIR}/doc/brovik-edit.png DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/brovik/doc)
