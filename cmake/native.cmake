# Native Linux configuration: the tool, the unit tests (plain or under sanitizers), benchmarks,
# and the ctest entries that run the other tiers' binaries.
if(GLOSSMILL_TIER STREQUAL "asan")
  # -O1, as the sanitizers' authors advise: a quicker build than -O2, and whole stacks in reports.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

glossmill_library(glossmill_lib)
# Debian's prebuilt GoogleTest (libgtest-dev) serves the native compiler, with or without the
# sanitizers; the cross and 32-bit tiers build it from its sources (glossmill_googletest).
find_package(GTest REQUIRED)

add_executable(glossmill_unit_tests ${GLOSSMILL_UNIT_TESTS} ${GLOSSMILL_OS_TESTS}
  ${GLOSSMILL_TEST_SUPPORT} ${GLOSSMILL_ALLOCATION_COUNTER} $<TARGET_OBJECTS:glossmill_lib>)
target_include_directories(glossmill_unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(glossmill_unit_tests PRIVATE ${GLOSSMILL_WARNINGS})
# The real GXT and .fxt files that acceptance tests read in place (never copied).
set(GLOSSMILL_REALDATA_DIR "${CMAKE_SOURCE_DIR}/../shared/realdata" CACHE PATH
  "folder of the real GXT and .fxt files")
target_compile_definitions(glossmill_unit_tests PRIVATE
  GLOSSMILL_REALDATA="${GLOSSMILL_REALDATA_DIR}"
  GLOSSMILL_VERSION="${PROJECT_VERSION}")
target_link_libraries(glossmill_unit_tests PRIVATE GTest::gtest GTest::gtest_main)

enable_testing()

if(GLOSSMILL_TIER STREQUAL "asan")
  return()
endif()

glossmill_tool(glossmill_lib)

# Catalogues of the real GXT files saved by LibreOffice Calc in the forms spreadsheets write.
file(GLOB GLOSSMILL_SPREADSHEET_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/spreadsheet/*.cpp)
add_executable(glossmill_spreadsheet_tests ${GLOSSMILL_SPREADSHEET_TESTS} ${GLOSSMILL_TEST_SUPPORT}
  $<TARGET_OBJECTS:glossmill_lib>)
target_include_directories(glossmill_spreadsheet_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(glossmill_spreadsheet_tests PRIVATE ${GLOSSMILL_WARNINGS})
target_compile_definitions(glossmill_spreadsheet_tests PRIVATE
  GLOSSMILL_REALDATA="${GLOSSMILL_REALDATA_DIR}")
target_link_libraries(glossmill_spreadsheet_tests PRIVATE GTest::gtest GTest::gtest_main)

include(GoogleTest)
gtest_discover_tests(glossmill_unit_tests TEST_PREFIX "unit." DISCOVERY_TIMEOUT 60)

# Benchmarks (make bench): one executable per file of bench/.
find_package(benchmark QUIET)
file(GLOB GLOSSMILL_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(benchmark_FOUND)
  foreach(src ${GLOSSMILL_BENCHES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src} ${GLOSSMILL_TEST_SUPPORT} $<TARGET_OBJECTS:glossmill_lib>)
    target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(bench_${name} PRIVATE benchmark::benchmark GTest::gtest)
    set_target_properties(bench_${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    # The benchmarks of whole commands run the tool built beside them.
    target_compile_definitions(bench_${name} PRIVATE GLOSSMILL_TOOL="$<TARGET_FILE:glossmill>")
    add_dependencies(bench_${name} glossmill)
    list(APPEND GLOSSMILL_BENCH_TARGETS bench_${name})
  endforeach()
endif()
add_custom_target(benchmarks DEPENDS ${GLOSSMILL_BENCH_TARGETS})

# The other tiers, built in their own configurations by the Makefile, run from this ctest so
# that one summary covers every tier. A tier whose binary is absent is reported as failed.
set(GLOSSMILL_BUILD_ROOT ${CMAKE_SOURCE_DIR}/build)
add_test(NAME asan.unit_tests COMMAND ${GLOSSMILL_BUILD_ROOT}/asan/glossmill_unit_tests)
set_tests_properties(asan.unit_tests PROPERTIES ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
add_test(NAME windows.os_and_settings COMMAND ${CMAKE_SOURCE_DIR}/tests/windows/run.sh
  ${GLOSSMILL_BUILD_ROOT}/windows/glossmill_windows_tests.exe)
add_test(NAME sim.game_simulation COMMAND qemu-i386 ${GLOSSMILL_BUILD_ROOT}/sim/glossmill_sim_tests)
add_test(NAME deliverables.pe_check COMMAND ${CMAKE_SOURCE_DIR}/tests/deliverables/check.sh
  ${GLOSSMILL_BUILD_ROOT}/dist)
include(${CMAKE_SOURCE_DIR}/cmake/pe.cmake)
add_test(NAME dist.archive COMMAND bash ${CMAKE_SOURCE_DIR}/tests/dist/archive.sh
  ${GLOSSMILL_BUILD_ROOT} $<TARGET_FILE:glossmill>)
add_test(NAME spreadsheet.libreoffice COMMAND glossmill_spreadsheet_tests)
add_test(NAME style.format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh)
add_test(NAME style.includes COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-includes.sh)
file(GLOB GLOSSMILL_TOOL_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tool/*.sh)
foreach(script ${GLOSSMILL_TOOL_TESTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME tool.${name} COMMAND bash ${script} $<TARGET_FILE:glossmill>)
  # The same checks against glossmill.exe under wine64, given Windows paths.
  add_test(NAME tool.windows.${name} COMMAND bash ${script}
    ${CMAKE_SOURCE_DIR}/tests/tool/support/wine-glossmill.sh)
  set_tests_properties(tool.windows.${name} PROPERTIES ENVIRONMENT
    "GLOSSMILL_EXE=${GLOSSMILL_BUILD_ROOT}/windows/glossmill.exe;GLOSSMILL_WINDOWS_PATHS=1")
endforeach()
add_test(NAME tool.windows.console COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/tool_console.sh
  ${GLOSSMILL_BUILD_ROOT}/windows/glossmill.exe)
add_test(NAME tool.windows.output_blocks COMMAND bash
  ${CMAKE_SOURCE_DIR}/tests/windows/tool_output_blocks.sh ${GLOSSMILL_BUILD_ROOT}/windows/glossmill.exe)
file(GLOB GLOSSMILL_FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${GLOSSMILL_FUZZERS})
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME fuzz.${name} COMMAND ${CMAKE_SOURCE_DIR}/fuzz/run.sh
    ${GLOSSMILL_BUILD_ROOT}/fuzz/${name} 10)
endforeach()
