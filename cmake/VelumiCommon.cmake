# Shared build settings and small helpers used by every folder's CMakeLists.txt.

# Every target of ours links velumi_warnings (the flags live in VelumiWarnings.cmake, which the
# separate asset generator project includes too).
include(VelumiWarnings)
add_library(velumi_warnings INTERFACE)
target_compile_options(velumi_warnings INTERFACE ${VELUMI_WARNING_FLAGS})
if(EMSCRIPTEN)
  # The browser build's inline JavaScript (EM_ASM) names its arguments $0, $1, ...
  target_compile_options(velumi_warnings INTERFACE -Wno-dollar-in-identifier-extension
                                                   -Wno-gnu-zero-variadic-macro-arguments)
endif()

if(VELUMI_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing instruments every library so the fuzzers see coverage inside the game code.
if(VELUMI_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Libraries more than one folder links (the relay among them) are found once, for the whole tree.
find_package(PkgConfig REQUIRED)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET GLOBAL jsoncpp)
find_package(Threads REQUIRED)

# The folder holding the committed assets; tests and tools find them through this.
set(VELUMI_ASSET_DIR ${CMAKE_SOURCE_DIR}/assets CACHE PATH "Asset root")

# velumi_include_view(TARGET FOLDER): TARGET and whatever links it see FOLDER's headers as
# "<folder name>/X.h", and nothing else of the tree around it. The view is a folder of the build
# tree holding one link to FOLDER; a library's include path is its own view plus the views of the
# libraries it links, so an include of a folder the target does not link fails to compile.
function(velumi_include_view target folder)
  get_filename_component(_leaf ${folder} NAME)
  set(_view ${CMAKE_BINARY_DIR}/include-view/${target})
  file(MAKE_DIRECTORY ${_view})
  file(REMOVE ${_view}/${_leaf})
  file(CREATE_LINK ${folder} ${_view}/${_leaf} SYMBOLIC)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${_view})
  else()
    target_include_directories(${target} PUBLIC ${_view})
  endif()
endfunction()

# velumi_folder_library(NAME [DEPS ...]): one static library from every .cpp in the folder (an
# interface library when it holds only headers). DEPS are the libraries it links, and so the only
# other folders whose headers it may include:
#   velumi_folder_library(velumi_play DEPS velumi_ui velumi_app velumi_rules velumi_engine)
function(velumi_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # What differs per platform lives in Class_Desktop.cpp and Class_Web.cpp; each build takes its own.
  if(EMSCRIPTEN)
    list(FILTER _srcs EXCLUDE REGEX "_Desktop\\.cpp$")
  else()
    list(FILTER _srcs EXCLUDE REGEX "_Web\\.cpp$")
  endif()
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE velumi_warnings)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  velumi_include_view(${name} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# velumi_test_folder(NAME LABELS ... DEPS ...): one GoogleTest program from every *_test.cpp in
# the folder, each test case registered with CTest. Tests never need a display or a sound card.
function(velumi_test_folder name)
  cmake_parse_arguments(ARG "" "" "LABELS;DEPS;EXTRA" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT _srcs)
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${_srcs} ${ARG_EXTRA})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velumi_test_quiet_log GTest::gtest GTest::gmock GTest::gtest_main
                                        velumi_warnings)
  target_compile_definitions(${name} PRIVATE VELUMI_ASSET_DIR="${VELUMI_ASSET_DIR}"
                                             VELUMI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}")
  # The environment goes on after discovery: gtest_discover_tests (CMake 3.25) splits a list
  # value passed through PROPERTIES, so only its first entry would reach the tests.
  set(_env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${_env_file}
    "if(DEFINED ${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    \"SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;SDL_RENDER_DRIVER=software\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_file})
endfunction()
