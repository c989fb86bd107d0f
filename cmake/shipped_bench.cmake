# The CSV load benchmarks of the shipped path (bench/shipped): the plug-ins' sources built for
# 32-bit x86 with the plug-ins' own options (a Release build for the i686 processor, which assumes
# no SSE2), as Linux programs. Where the system runs no 32-bit program natively, the same programs
# are also built for x86-64 (GLOSSMILL_BENCH_64: the same sources, scan kinds and Release options;
# the processor is x86-64's baseline, whose only vector instructions are SSE2's) to time on the
# processor.
option(GLOSSMILL_BENCH_64 "Build the shipped-path benchmarks for x86-64" OFF)
if(NOT GLOSSMILL_BENCH_64)
  add_compile_options(-m32 -march=i686)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
  add_link_options(-m32)
endif()
glossmill_library(glossmill_lib)
# GCC 12 at -O3 for x86-64 warns falsely that a character's fallback bytes overflow their buffer.
target_compile_options(glossmill_lib PRIVATE -Wno-stringop-overflow)
file(GLOB GLOSSMILL_SHIPPED_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/shipped/*.cpp)
foreach(src ${GLOSSMILL_SHIPPED_BENCHES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(bench_shipped_${name} ${src} ${CMAKE_SOURCE_DIR}/tests/support/game_folder.cpp
    $<TARGET_OBJECTS:glossmill_lib> $<TARGET_OBJECTS:glossmill_lib_replaceable>)
  target_include_directories(bench_shipped_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src
    ${CMAKE_SOURCE_DIR}/tests)
  # GCC 12 at -O3 warns falsely of overlapping copies in the catalogue's string concatenations.
  target_compile_options(bench_shipped_${name} PRIVATE ${GLOSSMILL_WARNINGS} -Wno-restrict)
  target_link_options(bench_shipped_${name} PRIVATE -static)
endforeach()
