# SPDX-License-Identifier: GPL-3.0-or-later
# Turns files into a C++ source that holds their bytes, so that a program
# carries them in itself (the editor's page). Run at build time:
#
#   cmake -DOUTPUT=<file.cpp> -DHEADER=<include line's path> -DNAMESPACE=<ns>
#         -DFILES=<function>=<path>|<function>=<path>... -P embed_files.cmake
#
# For each pair the source defines `std::string_view <function>()` in the
# namespace, returning the file's bytes; the header named declares them.
# Nothing but CMake is needed (no xxd).
foreach(var OUTPUT HEADER NAMESPACE FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_files.cmake: ${var} is not set")
  endif()
endforeach()

set(_text "// Generated from the files it holds by cmake/embed_files.cmake; do not edit.\n")
string(APPEND _text "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n\n")
set(_functions "")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 _sixteen)
string(REPLACE "|" ";" _pairs "${FILES}")
foreach(pair IN LISTS _pairs)
  string(FIND "${pair}" "=" _at)
  string(SUBSTRING "${pair}" 0 ${_at} _function)
  math(EXPR _from "${_at} + 1")
  string(SUBSTRING "${pair}" ${_from} -1 _path)
  file(READ "${_path}" _hex HEX)
  string(LENGTH "${_hex}" _digits)
  math(EXPR _size "${_digits} / 2")
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REGEX REPLACE "(${_sixteen})" "\\1\n    " _bytes "${_bytes}")
  get_filename_component(_name "${_path}" NAME)
  string(APPEND _text "// ${_name}, ${_size} bytes\nconstexpr unsigned char k_${_function}[] = {\n    ${_bytes}0x00};\n\n")
  string(APPEND _functions "std::string_view ${_function}() {\n  return {reinterpret_cast<const char*>(k_${_function}), sizeof k_${_function} - 1};\n}\n\n")
endforeach()
string(APPEND _text "}  // namespace\n\n${_functions}}  // namespace ${NAMESPACE}\n")

# Written only when it changes, so that an unchanged page compiles nothing.
set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
