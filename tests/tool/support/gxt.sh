# Sourced by the tool tests that need GXT files: key-block GXT files (GTA III's layout) made from
# keys and texts. A text is written as printf's %b writes it, each byte one 16-bit unit, so that
# '\x9e' stands for the font code 0x9E.
le32() { printf "\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x" $(($1 & 255)) $((($1 >> 8) & 255)) \
    $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
# key_block_gxt KEY TEXT [KEY TEXT]... > file.gxt
key_block_gxt() {
    local entries="" data="" offset=0 count=0 key text hexes h
    while [ $# -ge 2 ]; do
        key="$1" text="$2"
        shift 2
        entries+="$(le32 $offset)"
        local padded="$key" i
        for ((i = ${#key}; i < 8; i++)); do padded+='\x00'; done
        entries+="$padded"
        hexes=$(printf '%b' "$text" | od -An -tx1 -v)
        for h in $hexes; do
            data+="\\x$h\\x00"
            offset=$((offset + 2))
        done
        data+='\x00\x00'
        offset=$((offset + 2))
        count=$((count + 1))
    done
    printf 'TKEY'
    printf "$(le32 $((count * 12)))"
    printf "$entries"
    printf 'TDAT'
    printf "$(le32 $offset)"
    printf "$data"
}
