# SPDX-License-Identifier: GPL-3.0-or-later
# Every target of the project compiles with the same strict warnings.
# BROVIK_WERROR makes them errors: the presets that developers and CI use
# turn it on; a user's or packager's build leaves it off, as another
# compiler or release may warn where ours does not.
function(brovik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${BROVIK_WERROR}>:-Werror>)
endfunction()
