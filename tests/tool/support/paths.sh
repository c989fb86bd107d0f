# Paths as the tool under test shows them: as given for the Linux tool; for the Windows tool
# (GLOSSMILL_WINDOWS_PATHS=1) on the drive Z: that Wine maps to /, with backslashes.
windows_path() {
    local p="${1//\//\\}"
    printf 'Z:%s' "$p"
}
shown_path() {
    if [ -n "${GLOSSMILL_WINDOWS_PATHS:-}" ]; then windows_path "$1"; else printf '%s' "$1"; fi
}
