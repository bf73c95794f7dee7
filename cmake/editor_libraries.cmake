# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries of the editor (BROVIK_EDITOR), as Debian packages them, all
# of them headers only: Boost 1.81 (libboost1.81-dev) for the HTTP server
# (Boost.Beast on Boost.Asio) and the request's address (Boost.URL), and
# nlohmann-json (nlohmann-json3-dev) for its JSON. A missing one stops the
# configuration with the package to install; CMake never installs anything
# itself.
set(_editor_off "or configure with -DBROVIK_EDITOR=OFF for a build without the editor")
find_package(Boost 1.81 QUIET CONFIG)
if(NOT Boost_FOUND)
  message(FATAL_ERROR "BROVIK_EDITOR is ON, but Boost 1.81 or later is not found. Install Debian's "
                      "libboost1.81-dev (apt-get install libboost1.81-dev), ${_editor_off}.")
endif()
find_package(nlohmann_json 3.10 QUIET CONFIG)
if(NOT nlohmann_json_FOUND)
  message(FATAL_ERROR "BROVIK_EDITOR is ON, but nlohmann-json 3.10 or later is not found. Install Debian's "
                      "nlohmann-json3-dev (apt-get install nlohmann-json3-dev), ${_editor_off}.")
endif()
find_package(Threads REQUIRED)
message(STATUS "Editor: Boost ${Boost_VERSION} (Beast, Asio, URL), nlohmann-json ${nlohmann_json_VERSION}")
