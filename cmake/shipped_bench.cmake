# The CSV load benchmark of the shipped path: the plug-ins' sources built for 32-bit x86 with the
# plug-ins' own options (a Release build for the i686 processor, which assumes no SSE2), as a Linux
# program. Where the system runs no 32-bit program natively, the same program is also built for
# x86-64 (GLOSSMILL_BENCH_64: the same options and scan kinds, 64-bit code) to time on the processor.
option(GLOSSMILL_BENCH_64 "Build the shipped-path benchmark for x86-64" OFF)
if(NOT GLOSSMILL_BENCH_64)
  add_compile_options(-m32 -march=i686)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
  add_link_options(-m32)
endif()
glossmill_library(glossmill_lib)
add_executable(bench_shipped_csv_load ${CMAKE_SOURCE_DIR}/bench/shipped/csv_load.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/game_folder.cpp $<TARGET_OBJECTS:glossmill_lib>)
target_include_directories(bench_shipped_csv_load PRIVATE ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR}/tests)
# GCC 12 at -O3 warns falsely of overlapping copies in the catalogue's string concatenations.
target_compile_options(bench_shipped_csv_load PRIVATE ${GLOSSMILL_WARNINGS} -Wno-restrict)
target_link_options(bench_shipped_csv_load PRIVATE -static)
