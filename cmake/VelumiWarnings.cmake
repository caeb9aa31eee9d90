# The compiler warnings every target of ours builds with. Warnings fail the build unless a packager
# whose newer compiler finds new ones turns VELUMI_WERROR off.
option(VELUMI_WERROR "Treat compiler warnings as errors" ON)
set(VELUMI_WARNING_FLAGS
  -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wshadow
  $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wsuggest-override>
  $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:Clang>>:-Winconsistent-missing-override>
  $<$<BOOL:${VELUMI_WERROR}>:-Werror>)
