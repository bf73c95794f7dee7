# SPDX-License-Identifier: GPL-3.0-or-later
# Turns files into a C++ source that holds their bytes, so that a program
# carries them in itself (the editor's page). Run at build time:
#
#   cmake -DOUTPUT=<file.cpp> -DHEADER=<include line's path> -DNAMESPACE=<ns>
#         -DTABLE=<function> -DROOT=<folder> -DFILES=<name>|<name>... -P embed_files.cmake
#
# The source defines `std::span<const EmbeddedFile> <function>()` in the
# namespace: one row {name, bytes, size} for each file, its name relative to
# ROOT ("js/main.js"), in the order given; the header named declares
# EmbeddedFile and the function. Nothing but CMake is needed (no xxd).
foreach(var OUTPUT HEADER NAMESPACE TABLE ROOT FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_files.cmake: ${var} is not set")
  endif()
endforeach()

set(_text "// Generated from the files it holds by cmake/embed_files.cmake; do not edit.\n")
string(APPEND _text "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n\n")
set(_rows "")
set(_index 0)
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 _sixteen)
string(REPLACE "|" ";" _names "${FILES}")
foreach(name IN LISTS _names)
  file(READ "${ROOT}/${name}" _hex HEX)
  string(LENGTH "${_hex}" _digits)
  math(EXPR _size "${_digits} / 2")
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REGEX REPLACE "(${_sixteen})" "\\1\n    " _bytes "${_bytes}")
  string(APPEND _text "// ${name}, ${_size} bytes\nconstexpr unsigned char k_file_${_index}[] = {\n    ${_bytes}0x00};\n\n")
  string(APPEND _rows "    {\"${name}\", k_file_${_index}, ${_size}},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
string(APPEND _text "constexpr EmbeddedFile k_files[] = {\n${_rows}};\n\n}  // namespace\n\n")
string(APPEND _text "std::span<const EmbeddedFile> ${TABLE}() { return k_files; }\n\n}  // namespace ${NAMESPACE}\n")

# Written only when it changes, so that an unchanged page compiles nothing.
set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
