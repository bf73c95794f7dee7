# SPDX-License-Identifier: GPL-3.0-or-later
# Packages with CPack, from a build tree (a Release build for a release):
#   cpack -G TGZ    brovik-<version>-Linux.tar.gz
#   cpack -G DEB    brovik_<version>_<arch>.deb
# Both hold what the install rules install, the program stripped. The
# Debian package declares the shared libraries the program needs
# (dpkg-shlibdeps, from dpkg-dev, and file must be installed for that). The
# tarball also carries the full text of the licence, as COPYING beside the
# notice in share/doc/brovik, copied from the build machine's common licence
# texts when the package is made (package_licence.cmake); the Debian package
# points to the system's copy instead, as Debian's policy wants.
set(CPACK_PACKAGE_NAME brovik)
set(CPACK_PACKAGE_VENDOR "The Brovik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert satellite receiver settings between OTV-bin and PID-bin images")
# The long description in lines short enough for a Debian control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Brovik converts the channel settings of digital satellite receivers"
       "between their fixed-size settings files, byte-exact: the OTV-bin image of"
       "the Galaxis OpenTV boxes and the PID-bin image of the Easy S, Classic S"
       "and Easy CI receivers, with the WordCheck and ByteCheck of each image."
       "It is a console program with German texts: two menus, the commands"
       "check, list and convert for scripts, and brovik edit, which shows a"
       "file's channels on a page in the browser, served on this computer"
       "alone, to reorder, rename, delete and save them.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR TGZ DEB)

set(BROVIK_LICENCE_TEXT /usr/share/common-licenses/GPL-3
    CACHE FILEPATH "The full text of the GNU GPL version 3 that the tarball carries")
set(CPACK_BROVIK_LICENCE_TEXT ${BROVIK_LICENCE_TEXT})
set(CPACK_BROVIK_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/brovik)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_licence.cmake)

# BROVIK_PACKAGE_MAINTAINER (install.cmake, as it signs the changelog too).
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BROVIK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# A source package (cpack --config CPackSourceConfig.cmake) without the
# build trees, the demo folder and git's files.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git$" "/\\\\.git/" "/build/" "/demo/")

include(CPack)
