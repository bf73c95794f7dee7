# SPDX-License-Identifier: GPL-3.0-or-later
# Every source and build file of the project and every manual page names its
# licence in its first lines (after a #! line, or a manual page's coding
# line): cmake -DSOURCE_DIR=<project> -P check_licence_lines.cmake
# The fuzz corpus is data; the layering test's crossing tree is a fixture
# of include lines only.
set(_licence "SPDX-License-Identifier: GPL-3.0-or-later")
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/* ${SOURCE_DIR}/tests/* ${SOURCE_DIR}/tools/* ${SOURCE_DIR}/bench/*
     ${SOURCE_DIR}/fuzz/* ${SOURCE_DIR}/cmake/* ${SOURCE_DIR}/doc/*)
list(APPEND _files CMakeLists.txt demo.sh .ci/run .clang-format)
set(_missing "")
foreach(_file IN LISTS _files)
  if(NOT _file MATCHES "(\\.h|\\.cpp|\\.cmake|\\.[1-8]|\\.sh|\\.py|CMakeLists\\.txt|^\\.ci/run|^\\.clang-format)$")
    continue()
  endif()
  if(_file MATCHES "^(fuzz/corpus|tests/layers/crossing)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${_file} _head LIMIT_COUNT 2)
  string(FIND "${_head}" "${_licence}" _at)
  if(_at EQUAL -1)
    string(APPEND _missing "\n  ${_file}")
  endif()
endforeach()
if(_missing)
  message(FATAL_ERROR "no \"${_licence}\" line at the top of:${_missing}")
endif()
