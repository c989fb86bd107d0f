# The game simulation: the plug-in's code inside a 32-bit process shaped like the game.
add_compile_options(-m32)
# 64-bit file offsets and inode numbers: without them a 32-bit readdir() or stat() fails with
# EOVERFLOW on today's file systems, and folder listings come back empty.
add_compile_definitions(_FILE_OFFSET_BITS=64)
add_link_options(-m32)
glossmill_library(glossmill_lib)
glossmill_googletest()
file(GLOB GLOSSMILL_SIM_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sim/*.cpp)
add_executable(glossmill_sim_tests ${GLOSSMILL_SIM_TESTS} ${GLOSSMILL_TEST_SUPPORT}
  $<TARGET_OBJECTS:glossmill_lib>)
target_include_directories(glossmill_sim_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(glossmill_sim_tests PRIVATE ${GLOSSMILL_WARNINGS})
target_compile_definitions(glossmill_sim_tests PRIVATE GLOSSMILL_VERSION="${PROJECT_VERSION}")
target_link_libraries(glossmill_sim_tests PRIVATE gtest gtest_main)
# The simulated game's pages lie at the game's own addresses (0x400000 and up): link the test
# program high enough to leave them free.
target_link_options(glossmill_sim_tests PRIVATE -static -Wl,-Ttext-segment=0x20000000)
