# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack for each package after the files are staged: a package other
# than the Debian one gets the full licence text as
# COPYING in its doc folder (share/doc/brovik), copied from CPACK_BROVIK_LICENCE_TEXT (Debian's
# /usr/share/common-licenses/GPL-3 unless the build says otherwise). Where
# that file is missing the package is not made.
if(CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT EXISTS "${CPACK_BROVIK_LICENCE_TEXT}" OR IS_DIRECTORY "${CPACK_BROVIK_LICENCE_TEXT}")
  message(FATAL_ERROR
          "The ${CPACK_GENERATOR} package carries the full text of the GNU GPL version 3, copied from\n"
          "  ${CPACK_BROVIK_LICENCE_TEXT}\n"
          "which does not exist. On Debian it comes with the package base-files; elsewhere configure "
          "with -DBROVIK_LICENCE_TEXT=<path of the GPL-3 text>.")
endif()
file(COPY_FILE "${CPACK_BROVIK_LICENCE_TEXT}"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_BROVIK_DOC_DIR}/COPYING"
     ONLY_IF_DIFFERENT)
