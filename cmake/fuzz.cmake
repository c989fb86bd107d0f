# libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer: one per file of fuzz/.
# The first report of either ends the run as a crash, as in the asan tier: undefined behaviour
# fails the run instead of scrolling by.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
glossmill_library(glossmill_lib)
file(GLOB GLOSSMILL_FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${GLOSSMILL_FUZZERS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src} ${GLOSSMILL_TEST_SUPPORT} $<TARGET_OBJECTS:glossmill_lib>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endforeach()
