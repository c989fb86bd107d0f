# OS-layer and settings tests against the real Windows API, built for x86_64 Windows and run
# under wine64.
glossmill_library(glossmill_lib)
glossmill_googletest()
file(GLOB GLOSSMILL_WINDOWS_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/windows/*.cpp)
add_executable(glossmill_windows_tests ${GLOSSMILL_OS_TESTS} ${GLOSSMILL_WINDOWS_TESTS}
  ${GLOSSMILL_TEST_SUPPORT} $<TARGET_OBJECTS:glossmill_lib>)
target_include_directories(glossmill_windows_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(glossmill_windows_tests PRIVATE ${GLOSSMILL_WARNINGS})
target_link_libraries(glossmill_windows_tests PRIVATE gtest gtest_main)
target_link_options(glossmill_windows_tests PRIVATE -static)

# The command-line tool for Windows (dist/glossmill.exe): one static executable, no DLL beside it.
glossmill_tool(glossmill_lib)
target_link_options(glossmill PRIVATE -static -s)
