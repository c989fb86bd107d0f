# Writes OUTPUT, a C++ source holding the names UnicodeData.txt (INPUT, from Debian's
# unicode-data) gives the characters a game text may hold by mistake: every character below
# U+3000 (the alphabets, punctuation, symbols and marks), the forms and specials from U+FB00 and
# every combining mark; a control character by its Unicode 1.0 name. Ranges (CJK ideographs,
# Hangul syllables) and the names made of a prefix and the code are left out. The names stand in one string, each ended by a 0, with a table of code points and
# offsets sorted by code point. Run with cmake -P at build time.
file(STRINGS "${INPUT}" lines REGEX "^[0-9A-F]+;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;")
set(names "")
set(entries "")
set(offset 0)
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9A-F]+);([^;]*);([^;]*);[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;([^;]*);")
    continue()
  endif()
  set(code "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(category "${CMAKE_MATCH_3}")
  if(name STREQUAL "<control>")
    set(name "${CMAKE_MATCH_4}")
  endif()
  math(EXPR value "0x${code}")
  if(NOT category MATCHES "^M" AND value GREATER_EQUAL 12288
     AND NOT (value GREATER_EQUAL 64256 AND value LESS 65536))
    continue()
  endif()
  if(name STREQUAL "" OR name MATCHES "^<" OR name MATCHES "-${code}$")
    continue()
  endif()
  string(APPEND names "    \"${name}\\0\"\n")
  string(APPEND entries "    {0x${code}, ${offset}},\n")
  string(LENGTH "${name}" length)
  math(EXPR offset "${offset} + ${length} + 1")
  math(EXPR count "${count} + 1")
endforeach()
if(count LESS 8000)
  message(FATAL_ERROR "${INPUT}: only ${count} character names found")
endif()
file(WRITE "${OUTPUT}.tmp"
"// Generated from UnicodeData.txt at build time: do not edit.\n"
"#include \"unicode_names.h\"\n\n"
"namespace glossmill::tool {\n\n"
"const char kUnicodeNameText[] =\n${names};\n\n"
"const UnicodeNameEntry kUnicodeNameEntries[] = {\n${entries}};\n"
"const std::size_t kUnicodeNameCount = ${count};\n\n"
"}  // namespace glossmill::tool\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
