# SPDX-License-Identifier: GPL-3.0-or-later
# The optimised builds (Release, RelWithDebInfo, MinSizeRel) are hardened as
# Debian builds its packages with dpkg-buildflags and hardening=+all:
# fortified libc calls (_FORTIFY_SOURCE=2), the strong stack protector, a
# position-independent executable and full RELRO (-z relro -z now). A Debug
# build gets none of it: _FORTIFY_SOURCE needs optimisation, and the
# sanitizers want the plain code.
#
# A packager's own choice wins: a _FORTIFY_SOURCE or stack-protector flag in
# CMAKE_CXX_FLAGS (Debian's build passes its CPPFLAGS there) or one the
# compiler defines itself is left as it is, and -DBROVIK_HARDENING=OFF
# leaves all of it to the packager's flags.
option(BROVIK_HARDENING "Harden the optimised builds (fortify, stack protector, PIE, full RELRO)" ON)
if(NOT BROVIK_HARDENING)
  return()
endif()

include(CheckCXXSourceCompiles)
set(_hardening_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
string(JOIN " " _hardening_given ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_RELEASE} ${CMAKE_CXX_FLAGS_RELWITHDEBINFO}
       ${CMAKE_CXX_FLAGS_MINSIZEREL})

if(NOT _hardening_given MATCHES "_FORTIFY_SOURCE")
  # Some compilers define it themselves when they optimise; defining it again
  # with another level would warn.
  set(CMAKE_REQUIRED_FLAGS -O2)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#ifdef _FORTIFY_SOURCE\n#error defined\n#endif\nint main() { return 0; }"
                            BROVIK_COMPILER_LEAVES_FORTIFY_UNSET)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)
  if(BROVIK_COMPILER_LEAVES_FORTIFY_UNSET)
    add_compile_definitions($<${_hardening_optimised}:_FORTIFY_SOURCE=2>)
  endif()
endif()
if(NOT _hardening_given MATCHES "-f(no-)?stack-protector")
  add_compile_options($<${_hardening_optimised}:-fstack-protector-strong>)
endif()
add_compile_options($<${_hardening_optimised}:-fPIE>)
add_link_options($<${_hardening_optimised}:-pie> $<${_hardening_optimised}:LINKER:-z,relro,-z,now>)
