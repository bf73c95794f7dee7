# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries of the editor (BROVIK_EDITOR), as Debian packages them:
# cpp-httplib (libcpp-httplib-dev, found with pkg-config) and nlohmann-json
# (nlohmann-json3-dev). A missing one stops the configuration with the
# package to install; CMake never installs anything itself.
set(_editor_off "or configure with -DBROVIK_EDITOR=OFF for a build without the editor")
find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  message(FATAL_ERROR "BROVIK_EDITOR is ON: finding cpp-httplib needs pkg-config. Install Debian's pkg-config "
                      "(apt-get install pkg-config), ${_editor_off}.")
endif()
pkg_check_modules(BROVIK_HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
if(NOT BROVIK_HTTPLIB_FOUND)
  message(FATAL_ERROR "BROVIK_EDITOR is ON, but pkg-config finds no cpp-httplib. Install Debian's "
                      "libcpp-httplib-dev (apt-get install libcpp-httplib-dev), ${_editor_off}.")
endif()
find_package(nlohmann_json 3.10 QUIET CONFIG)
if(NOT nlohmann_json_FOUND)
  message(FATAL_ERROR "BROVIK_EDITOR is ON, but nlohmann-json 3.10 or later is not found. Install Debian's "
                      "nlohmann-json3-dev (apt-get install nlohmann-json3-dev), ${_editor_off}.")
endif()
find_package(Threads REQUIRED)
message(STATUS "Editor: cpp-httplib ${BROVIK_HTTPLIB_VERSION}, nlohmann-json ${nlohmann_json_VERSION}")
