# The compiler warnings every target of ours builds with. Warnings fail the build unless a packager
# whose newer compiler finds new ones turns VELUMI_WERROR off.
option(VELUMI_WERROR "Treat compiler warnings as errors" ON)
# -Wconversion catches silent narrowing (wider integers, doubles, ints into floats). Sign changes
# stay off: the tree's are int indexes already checked against the size and the unsigned char
# loops <cctype> needs; clang's -Wconversion would include them.
set(VELUMI_WARNING_FLAGS
  -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wshadow -Wconversion -Wno-sign-conversion
  $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wsuggest-override>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:Clang>>:-Winconsistent-missing-override>
  $<$<BOOL:${VELUMI_WERROR}>:-Werror>)
