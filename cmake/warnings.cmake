# SPDX-License-Identifier: GPL-3.0-or-later
# Every target of the project compiles with the same strict warnings.
# BROVIK_WERROR makes them errors and BROVIK_DEVELOPER_WARNINGS adds
# -Wshadow: the presets that developers and CI use turn both on; a user's
# or packager's build leaves them off, as another compiler or release may
# warn where ours does not.
function(brovik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${BROVIK_DEVELOPER_WARNINGS}>:-Wshadow>
                                           $<$<BOOL:${BROVIK_WERROR}>:-Werror>)
endfunction()
