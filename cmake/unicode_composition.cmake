# Writes OUTPUT, a C++ header holding what canonical composition (NFC) needs of Unicode: every
# canonical decomposition of UnicodeData.txt (INPUT_DATA, from Debian's unicode-data), each marked
# when CompositionExclusions.txt (INPUT_EXCLUSIONS) keeps it from composing, and every non-zero
# canonical combining class. Both tables are sorted by code point, as UnicodeData.txt is. Run with
# cmake -P at build time.
file(STRINGS "${INPUT_EXCLUSIONS}" exclusion_lines REGEX "^[0-9A-F]+ ")
set(excluded "")
foreach(line IN LISTS exclusion_lines)
  string(REGEX MATCH "^[0-9A-F]+" code "${line}")
  set(excluded_${code} 1)
endforeach()

# code;name;category;class;bidi;decomposition;...
file(STRINGS "${INPUT_DATA}" lines REGEX "^[0-9A-F]+;[^;]*;[^;]*;[0-9]+;[^;]*;[^;]*;")
set(decompositions "")
set(classes "")
set(decomposition_count 0)
set(class_count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9A-F]+);[^;]*;[^;]*;([0-9]+);[^;]*;([^;]*);")
    continue()
  endif()
  set(code "${CMAKE_MATCH_1}")
  set(class "${CMAKE_MATCH_2}")
  set(decomposition "${CMAKE_MATCH_3}")
  if(NOT class STREQUAL "0")
    string(APPEND classes "    {0x${code}, ${class}},\n")
    math(EXPR class_count "${class_count} + 1")
  endif()
  # Compatibility decompositions start with a <tag>: not canonical.
  if(decomposition STREQUAL "" OR decomposition MATCHES "^<")
    continue()
  endif()
  if(decomposition MATCHES "^([0-9A-F]+) ([0-9A-F]+)$")
    set(first "0x${CMAKE_MATCH_1}")
    set(second "0x${CMAKE_MATCH_2}")
  elseif(decomposition MATCHES "^([0-9A-F]+)$")
    set(first "0x${CMAKE_MATCH_1}")
    set(second "0")
  else()
    message(FATAL_ERROR "${INPUT_DATA}: unexpected decomposition '${decomposition}' of ${code}")
  endif()
  if(DEFINED excluded_${code})
    set(flag "true")
  else()
    set(flag "false")
  endif()
  string(APPEND decompositions "    {0x${code}, ${first}, ${second}, ${flag}},\n")
  math(EXPR decomposition_count "${decomposition_count} + 1")
endforeach()
if(decomposition_count LESS 2000 OR class_count LESS 800)
  message(FATAL_ERROR "${INPUT_DATA}: only ${decomposition_count} canonical decompositions and ${class_count} combining classes found")
endif()
file(WRITE "${OUTPUT}.tmp"
"// Generated from UnicodeData.txt and CompositionExclusions.txt at build time: do not edit.\n"
"#pragma once\n\n"
"#include \"encoding/unicode_composition_types.h\"\n\n"
"namespace glossmill::encoding::unicode_data {\n\n"
"inline constexpr CanonicalDecomposition kCanonicalDecompositions[] = {\n${decompositions}};\n\n"
"inline constexpr CombiningClass kCombiningClasses[] = {\n${classes}};\n\n"
"}  // namespace glossmill::encoding::unicode_data\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
