# Writes, to standard output, a C++ source holding the name of every character that has one in
# Debian's /usr/share/unicode/UnicodeData.txt (package unicode-data), given as the input: one
# string of the names, each ended by a NUL, and a table of code point and offset sorted by code
# point. Control characters take their Unicode 1.0 name (NULL, LINE FEED (LF)); the ranges written
# as "<..., First>" have names made from their code points and are left out. Run at build time
# (awk -f unicode_names.awk UnicodeData.txt > unicode_names_table.cpp).
BEGIN {
    FS = ";"
    print "// Generated from UnicodeData.txt at build time: do not edit."
    print "#include \"unicode_names.h\"\n"
    print "namespace glossmill::tool {\n"
    print "const char kUnicodeNameText[] ="
    offset = 0
    count = 0
}
{
    name = $2
    if (name == "<control>") name = $11
    if (name == "" || substr(name, 1, 1) == "<") next
    printf "    \"%s\\0\"\n", name
    codes[count] = $1
    offsets[count] = offset
    offset += length(name) + 1
    count++
}
END {
    if (count < 30000) {
        print "#error only " count " character names found in UnicodeData.txt"
    }
    print "    ;"
    print "const UnicodeNameEntry kUnicodeNameEntries[] = {"
    for (i = 0; i < count; i++) printf "    {0x%s, %d},\n", codes[i], offsets[i]
    print "};"
    print "const std::size_t kUnicodeNameCount = " count ";\n"
    print "}  // namespace glossmill::tool"
}
