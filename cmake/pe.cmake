# The shipped-binary tier. In the `pe` configuration: a 32-bit Linux program (run under
# qemu-i386) that loads the dist .asi files as the game's ASI loader does. In the native
# configuration: one ctest entry per scenario, each its own process, so that they run in parallel.
# Every release the plug-ins install on runs the first run and a session; one release per game
# runs the rest; every refused release checks that the game's code stays as it was.
set(GLOSSMILL_PE_INSTALLING iii_100 iii_110 iii_120 vc_10 vc_11 vc_steam sa_1001 sa_1002 sa_1000
  sa_1011)
set(GLOSSMILL_PE_ONE_PER_GAME iii_100 vc_10 sa_1001)
set(GLOSSMILL_PE_REFUSING sa_1101 sa_1111 sa_3000 sa_3200 sa_3210 sa_unknown iii_unknown)
set(GLOSSMILL_PE_EVERY_RELEASE FirstRun LoadAndLookups)
set(GLOSSMILL_PE_ONE_RELEASE MessagesClearedBeforeTablesFreed SecondLoadAfterCsvChanged LargeUtf16CsvReadsWhole UnicodeSettings
  AllocationFailureInCsvRead Disabled DisabledInUnicodeSettings
  AwayFromPreferredBase DetachWithTextsLoaded CallsIntoTheGame)

if(GLOSSMILL_TIER STREQUAL "pe")
  # Windows code keeps the stack 4-byte aligned only: every function realigns it on entry.
  add_compile_options(-m32 -mstackrealign)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
  add_link_options(-m32)
  glossmill_library(glossmill_lib)
  glossmill_googletest()
  file(GLOB GLOSSMILL_PE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/pe/*.cpp)
  add_executable(glossmill_pe_tests ${GLOSSMILL_PE_SOURCES}
    ${CMAKE_SOURCE_DIR}/tests/support/gxt_writer.cpp $<TARGET_OBJECTS:glossmill_lib>
    $<TARGET_OBJECTS:glossmill_lib_replaceable>)
  target_include_directories(glossmill_pe_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(glossmill_pe_tests PRIVATE ${GLOSSMILL_WARNINGS})
  target_link_libraries(glossmill_pe_tests PRIVATE gtest gtest_main)
  # The game's image range (0x400000 up) and the plug-ins' preferred bases must stay free.
  target_link_options(glossmill_pe_tests PRIVATE -static -Wl,-Ttext-segment=0x20000000)
  return()
endif()

set(pe_program ${GLOSSMILL_BUILD_ROOT}/pe/glossmill_pe_tests)
set(pe_environment "GLOSSMILL_DIST=${GLOSSMILL_BUILD_ROOT}/dist;GLOSSMILL_TOOL=$<TARGET_FILE:glossmill>")
function(glossmill_pe_test name filter)
  add_test(NAME pe.${name} COMMAND qemu-i386 ${pe_program} --gtest_filter=${filter})
  set_tests_properties(pe.${name} PROPERTIES ENVIRONMENT "${pe_environment}")
endfunction()
foreach(release ${GLOSSMILL_PE_INSTALLING})
  foreach(scenario ${GLOSSMILL_PE_EVERY_RELEASE})
    glossmill_pe_test(${release}.${scenario} Release/Installs.${scenario}/${release})
  endforeach()
endforeach()
foreach(release ${GLOSSMILL_PE_ONE_PER_GAME})
  foreach(scenario ${GLOSSMILL_PE_ONE_RELEASE})
    glossmill_pe_test(${release}.${scenario} Release/Installs.${scenario}/${release})
  endforeach()
endforeach()
# III 1.1 does not have the messages function at 1.0's address: nothing may be called there, and
# its engine's blocks of a replaced table are freed one load later.
foreach(scenario MessagesClearedBeforeTablesFreed CallsIntoTheGame)
  glossmill_pe_test(iii_110.${scenario} Release/Installs.${scenario}/iii_110)
endforeach()
foreach(release vc_10 vc_11 vc_steam sa_1001 sa_1000)
  glossmill_pe_test(${release}.MissionTables Release/Missions.MissionTables/${release})
endforeach()
# Vice City 1.1 and Steam keep the game's own unload: it must free nothing of the plug-in's.
foreach(release vc_11 vc_steam)
  glossmill_pe_test(${release}.GameOwnUnload Release/GameOwnUnload.FreesNothingOfThePlugins/${release})
endforeach()
foreach(release ${GLOSSMILL_PE_REFUSING})
  glossmill_pe_test(${release}.CodeUntouched Release/Refuses.CodeUntouched/${release})
endforeach()
# The stand-ins' Windows behaviour; the windows tier runs the same cases against Wine.
glossmill_pe_test(windows_api WindowsApiCase.*)
# A crash names the faulting instruction: the unpatched game's load function traps.
glossmill_pe_test(crash_report Release/CrashReport.NamesTheAddress/iii_unknown)
set_tests_properties(pe.crash_report PROPERTIES
  PASS_REGULAR_EXPRESSION "crash \\(signal 5\\) at the game at 0x0052c3c0")
# An import without a stand-in stops the scenario, naming the import and the code that called it.
glossmill_pe_test(unimplemented_import Release/Installs.FirstRun/iii_100)
set_tests_properties(pe.unimplemented_import PROPERTIES
  ENVIRONMENT "${pe_environment};GLOSSMILL_PE_WITHHOLD=WritePrivateProfileStringA"
  PASS_REGULAR_EXPRESSION "unimplemented import KERNEL32.dll!WritePrivateProfileStringA, called from glossmill-iii.asi\\+0x")
# A copy of the San Andreas plug-in with one byte of release 1001's signature changed must fail
# that release's first run.
add_test(NAME pe.broken_signature COMMAND bash ${CMAKE_SOURCE_DIR}/tests/pe/broken_signature.sh
  ${pe_program} ${GLOSSMILL_BUILD_ROOT}/dist)
set_tests_properties(pe.broken_signature PROPERTIES ENVIRONMENT "${pe_environment}")
