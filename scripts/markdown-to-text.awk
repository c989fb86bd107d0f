# Turns one of the project's Markdown documents into plain text that reads well in Notepad: no
# Markdown markup, lines of at most 78 bytes (a word longer than a line excepted), fenced code
# indented as it stands (a line too long broken at spaces), headings underlined, each table row
# as a block of "Column: value" lines, links as their text (a link to another file followed by
# its target), code spans as they stand (quoted when they hold a space). The archive's
# README.txt and translators-guide.txt are made with it from README.md and docs/translators.md,
# so that nothing is written twice. Line ends are LF; scripts/make-dist.sh turns them into CR LF.
#   awk -f scripts/markdown-to-text.awk [-v version=X.Y.Z] FILE.md
# With a version, the title (the first heading) says it: "Glossmill (version 0.1.0)".
# Written for any POSIX awk (Debian's mawk included): no extensions.
BEGIN {
    width = 78
    para = ""; prefix = ""; indent = ""
    incode = 0; blank = 1; inheader = 0; ncols = 0
}

# The inline markup of `s` taken away: code spans, bold and emphasis, links, escapes.
function inline(s,    out, text, url, code) {
    out = ""
    while (match(s, /\[[^]]*\]\([^)]*\)/)) {
        text = substr(s, RSTART + 1)
        text = substr(text, 1, index(text, "]") - 1)
        url = substr(s, RSTART, RLENGTH)
        url = substr(url, index(url, "](") + 2)
        url = substr(url, 1, length(url) - 1)
        if (url ~ /^#/ || url == text) {
            out = out substr(s, 1, RSTART - 1) text
        } else {
            out = out substr(s, 1, RSTART - 1) text " (" url ")"
        }
        s = substr(s, RSTART + RLENGTH)
    }
    s = out s
    gsub(/\*\*/, "", s)
    out = ""
    while (match(s, /\*[^* ][^*]*\*/)) {
        out = out substr(s, 1, RSTART - 1) substr(s, RSTART + 1, RLENGTH - 2)
        s = substr(s, RSTART + RLENGTH)
    }
    s = out s
    # A code span that holds a space (and no quote) is quoted, so that its ends show; any other
    # loses its marks.
    out = ""
    while (match(s, /`[^`]*`/)) {
        code = substr(s, RSTART + 1, RLENGTH - 2)
        if (index(code, " ") && !index(code, "\"")) code = "\"" code "\""
        out = out substr(s, 1, RSTART - 1) code
        s = substr(s, RSTART + RLENGTH)
    }
    s = out s
    gsub(/\\\|/, "|", s)
    return s
}

# Prints `text` wrapped at spaces: the first line after `first`, the others after `rest`.
function wrap(text, first, rest,    n, words, i, line, lead) {
    n = split(text, words, / +/)
    line = ""; lead = first
    for (i = 1; i <= n; i++) {
        if (words[i] == "") continue
        if (line != "" && length(lead) + length(line) + 1 + length(words[i]) > width) {
            print lead line
            line = ""; lead = rest
        }
        line = (line == "") ? words[i] : line " " words[i]
    }
    if (line != "") print lead line
    blank = 0
}

function flush() {
    if (para != "") wrap(inline(para), prefix, indent)
    para = ""; prefix = ""; indent = ""
}

function spacer() {
    if (!blank) print ""
    blank = 1
}

function cells(line, out,    n, i) {
    sub(/^ *\|/, "", line)
    sub(/\| *$/, "", line)
    gsub(/\\\|/, "\001", line)
    n = split(line, out, /\|/)
    for (i = 1; i <= n; i++) {
        gsub(/\001/, "\\|", out[i])
        gsub(/^ +| +$/, "", out[i])
    }
    return n
}

# Fenced code: as it stands, indented.
/^ *```/ {
    flush()
    if (!incode) spacer()
    incode = !incode
    if (!incode) spacer()
    next
}
# A line too long for the width is broken at spaces, its continuation indented further.
incode {
    if (length($0) + 4 <= width) { print "    " $0; blank = 0 } else wrap($0, "    ", "      ")
    next
}

# Comments for the tests and the tools (an example's marks) are not for readers.
/^<!--.*-->$/ { next }

/^#+ / {
    flush(); spacer()
    match($0, /^#+/)
    level = RLENGTH
    title = inline(substr($0, level + 2))
    if (level == 1 && version != "" && !titled) title = title " (version " version ")"
    if (level == 1) titled = 1
    print title
    rule = ""
    for (i = 0; i < length(title); i++) rule = rule (level == 1 ? "=" : level == 2 ? "-" : ".")
    print rule
    blank = 0
    spacer()
    next
}

/^ *\|/ {
    flush()
    if ($0 ~ /^ *\|[ :|-]*$/) next
    if (!inheader) {
        ncols = cells($0, header)
        inheader = 1
        next
    }
    n = cells($0, row)
    wrap(inline(row[1]), "  ", "  ")
    for (i = 2; i <= n; i++) {
        if (row[i] == "") continue
        wrap(inline(header[i] ": " row[i]), "      ", "        ")
    }
    next
}
{ if (inheader) spacer(); inheader = 0 }

/^ *$/ { flush(); spacer(); next }

/^ *([-*]|[0-9]+\.) / {
    flush()
    match($0, /^ *([-*]|[0-9]+\.) /)
    lead = substr($0, 1, RLENGTH)
    sub(/\* $/, "- ", lead)
    prefix = "  " lead
    indent = prefix
    gsub(/./, " ", indent)
    para = substr($0, RLENGTH + 1)
    next
}

{
    line = $0
    sub(/^ +/, "", line)
    para = (para == "") ? line : para " " line
}

END { flush() }
