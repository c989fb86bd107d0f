# The three plug-ins: 32-bit Windows DLLs named .asi, with the C++ runtime linked in, stripped,
# exporting nothing.
glossmill_library(glossmill_lib)
foreach(game iii vc sa)
  add_library(glossmill-${game} SHARED ${CMAKE_SOURCE_DIR}/src/builds/glossmill_${game}.cpp
    ${CMAKE_SOURCE_DIR}/src/builds/dll_main.cpp $<TARGET_OBJECTS:glossmill_lib>
    $<TARGET_OBJECTS:glossmill_lib_replaceable>)
  target_include_directories(glossmill-${game} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(glossmill-${game} PRIVATE ${GLOSSMILL_WARNINGS})
  set_target_properties(glossmill-${game} PROPERTIES PREFIX "" SUFFIX ".asi")
  target_link_options(glossmill-${game} PRIVATE -static -static-libgcc -static-libstdc++ -s
    -Wl,--exclude-all-symbols)
endforeach()
