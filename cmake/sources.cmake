# The product's sources, shared by every configuration. New files are picked up by the globs.
file(GLOB GLOSSMILL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/encoding/*.cpp
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/game/*.cpp
  ${CMAKE_SOURCE_DIR}/src/text/*.cpp
  ${CMAKE_SOURCE_DIR}/src/sources/*.cpp
  ${CMAKE_SOURCE_DIR}/src/gxt/*.cpp
  # The stand-in game of the 64-bit builds; in the 32-bit ones its files compile to nothing.
  ${CMAKE_SOURCE_DIR}/src/standin/*.cpp)
# The files whose functions the test programs replace with stand-ins of their own (tests/support):
# the portable layer's main module base and the stand-in game's own array allocation. The
# deliverables and the tool link them; the tests link the stand-ins instead.
set(GLOSSMILL_REPLACEABLE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/main_module_base.cpp
  ${CMAKE_SOURCE_DIR}/src/standin/own_array.cpp)
list(REMOVE_ITEM GLOSSMILL_SOURCES ${GLOSSMILL_REPLACEABLE_SOURCES})

# The library of one configuration: every source, compiled once. `name` holds what the tests link
# too; `name`_replaceable what they replace (link both into a deliverable or the tool).
function(glossmill_library name)
  # Canonical composition (NFC) of the texts handed to the game: its data generated from Debian's
  # unicode-data, for every build the plug-ins' included.
  set(unicode_data_txt /usr/share/unicode/UnicodeData.txt)
  set(composition_exclusions_txt /usr/share/unicode/CompositionExclusions.txt)
  foreach(input ${unicode_data_txt} ${composition_exclusions_txt})
    if(NOT EXISTS ${input})
      message(FATAL_ERROR "${input} is missing: install unicode-data (scripts/install-deps.sh)")
    endif()
  endforeach()
  set(composition_h ${CMAKE_BINARY_DIR}/generated/encoding/unicode_composition_data.h)
  if(NOT TARGET glossmill_unicode_composition)
    add_custom_command(OUTPUT ${composition_h}
      COMMAND ${CMAKE_COMMAND} -DINPUT_DATA=${unicode_data_txt}
        -DINPUT_EXCLUSIONS=${composition_exclusions_txt} -DOUTPUT=${composition_h}
        -P ${CMAKE_SOURCE_DIR}/cmake/unicode_composition.cmake
      DEPENDS ${unicode_data_txt} ${composition_exclusions_txt}
        ${CMAKE_SOURCE_DIR}/cmake/unicode_composition.cmake
      COMMENT "Generating the canonical composition data from UnicodeData.txt")
    add_custom_target(glossmill_unicode_composition DEPENDS ${composition_h})
  endif()
  add_library(${name} OBJECT ${GLOSSMILL_SOURCES})
  add_dependencies(${name} glossmill_unicode_composition)
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  add_library(${name}_replaceable OBJECT ${GLOSSMILL_REPLACEABLE_SOURCES})
  foreach(target ${name} ${name}_replaceable)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${target} PRIVATE ${GLOSSMILL_WARNINGS})
    target_compile_definitions(${target} PUBLIC GLOSSMILL_VERSION="${PROJECT_VERSION}")
  endforeach()
endfunction()

# The command-line tool of one configuration, built from tools/ and the library's objects.
function(glossmill_tool library)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
  # Letter case for find: the simple case folding, generated from Debian's unicode-data.
  set(case_folding_txt /usr/share/unicode/CaseFolding.txt)
  if(NOT EXISTS ${case_folding_txt})
    message(FATAL_ERROR "${case_folding_txt} is missing: install unicode-data (scripts/install-deps.sh)")
  endif()
  set(case_folding_cpp ${CMAKE_BINARY_DIR}/generated/case_folding_table.cpp)
  add_custom_command(OUTPUT ${case_folding_cpp}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${case_folding_txt} -DOUTPUT=${case_folding_cpp}
      -P ${CMAKE_SOURCE_DIR}/cmake/case_folding.cmake
    DEPENDS ${case_folding_txt} ${CMAKE_SOURCE_DIR}/cmake/case_folding.cmake
    COMMENT "Generating the case folding table from CaseFolding.txt")
  # Character names for check's messages, generated from the same package's UnicodeData.txt.
  set(unicode_data_txt /usr/share/unicode/UnicodeData.txt)
  find_program(GLOSSMILL_AWK awk REQUIRED)
  set(unicode_names_cpp ${CMAKE_BINARY_DIR}/generated/unicode_names_table.cpp)
  add_custom_command(OUTPUT ${unicode_names_cpp}
    COMMAND ${GLOSSMILL_AWK} -f ${CMAKE_SOURCE_DIR}/cmake/unicode_names.awk
      ${unicode_data_txt} > ${unicode_names_cpp}
    DEPENDS ${unicode_data_txt} ${CMAKE_SOURCE_DIR}/cmake/unicode_names.awk
    COMMENT "Generating the character names from UnicodeData.txt")
  add_executable(glossmill ${sources} ${case_folding_cpp} ${unicode_names_cpp} $<TARGET_OBJECTS:${library}>
    $<TARGET_OBJECTS:${library}_replaceable>)
  target_include_directories(glossmill PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools)
  target_compile_options(glossmill PRIVATE ${GLOSSMILL_WARNINGS})
  target_compile_definitions(glossmill PRIVATE GLOSSMILL_VERSION="${PROJECT_VERSION}")
  # The option parser: Debian's header-only CLI11 (libcli11-dev). The cross compilers do not
  # search /usr/include, so its folder alone is made visible to every compiler through a link.
  if(NOT EXISTS /usr/include/CLI/CLI.hpp)
    message(FATAL_ERROR "CLI11 is missing: install libcli11-dev (scripts/install-deps.sh)")
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
  file(CREATE_LINK /usr/include/CLI ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
  target_include_directories(glossmill SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/cli11)
endfunction()

# GoogleTest from Debian's sources (package googletest), built by the compilers that cannot use
# the prebuilt library: the Windows cross compiler and the 32-bit tiers.
function(glossmill_googletest)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
endfunction()

file(GLOB GLOSSMILL_OS_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/os/*.cpp)
file(GLOB GLOSSMILL_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
file(GLOB GLOSSMILL_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
# The replaced global operator new goes into the unit test program alone.
set(GLOSSMILL_ALLOCATION_COUNTER ${CMAKE_SOURCE_DIR}/tests/support/allocation_counter.cpp)
list(REMOVE_ITEM GLOSSMILL_TEST_SUPPORT ${GLOSSMILL_ALLOCATION_COUNTER})
