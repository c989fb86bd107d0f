# Writes OUTPUT, a C++ source holding the simple case folding of Unicode (the C and S lines of
# INPUT, Debian's /usr/share/unicode/CaseFolding.txt from the package unicode-data) as a table of
# code point pairs sorted by the first. Run with cmake -P at build time.
file(STRINGS "${INPUT}" lines REGEX "^[0-9A-F]+; [CS]; [0-9A-F]+;")
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([0-9A-F]+); [CS]; ([0-9A-F]+);" _ "${line}")
  string(APPEND rows "    {0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}},\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count LESS 1000)
  message(FATAL_ERROR "${INPUT}: only ${count} simple case foldings found")
endif()
file(WRITE "${OUTPUT}.tmp"
"// Generated from CaseFolding.txt at build time: do not edit.\n"
"#include \"case_folding.h\"\n\n"
"namespace glossmill::tool {\n\n"
"const CaseFold kSimpleCaseFolds[] = {\n${rows}};\n"
"const std::size_t kSimpleCaseFoldCount = ${count};\n\n"
"}  // namespace glossmill::tool\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
