#!/usr/bin/env bash
# Checks the three plug-ins as built: PE32 DLLs for i386, no exported names, imports from
# KERNEL32.dll, USER32.dll and msvcrt.dll only (nothing else has to ship beside them), no
# function that starts a thread (the plug-ins start none in the game's process), and SSE2
# instructions in the CSV scan's SSE2 kind alone, beside the processor check that chooses it (they
# are built for processors without SSE2).
set -uo pipefail
dir="$1"
objdump=i686-w64-mingw32-objdump
kinds="$dir/CMakeFiles/glossmill_lib.dir/src/sources/csv_scan_kinds.cpp.obj"
failed=0
passed=0
sse2=$("$objdump" -d "$kinds" 2>/dev/null |
  awk '/^[0-9a-f]+ <.*>:$/ { fn = $2 } /%xmm/ && fn ~ /Sse2E/ { n++ } END { print n + 0 }')
stray=$(find "$dir/CMakeFiles" -name '*.obj' | sort | while read -r o; do
  "$objdump" -d "$o" 2>/dev/null |
    awk -v o="${o##*/}" '/^[0-9a-f]+ <.*>:$/ { fn = $2 } /%xmm/ && fn !~ /Sse2E/ { print o " " fn }'
done | sort -u | tr '\n' ' ')
for game in iii vc sa; do
  f="$dir/glossmill-$game.asi"
  problems=()
  if [ ! -f "$f" ]; then
    problems+=("missing")
  else
    info=$("$objdump" -p "$f" 2>&1)
    grep -q "file format pei-i386" <<<"$info" || problems+=("not a PE32 i386 image")
    # Characteristics flag 0x2000 marks a DLL.
    chars=$(grep -m1 '^Characteristics' <<<"$info" | awk '{print $2}')
    (( (${chars:-0} & 0x2000) != 0 )) || problems+=("not a DLL (characteristics $chars)")
    # An export directory may be present, but it must name nothing.
    names=$(grep -m1 'Name Pointer/Ordinal\] Table' <<<"$info" | awk '{print $NF}')
    if [ -n "$names" ] && [ "$((16#$names))" -ne 0 ]; then
      problems+=("exports $((16#$names)) names")
    fi
    imports=$(grep 'DLL Name:' <<<"$info" | awk '{print $3}' | sort -u | tr '\n' ' ')
    for dll in $imports; do
      case "$(tr 'a-z' 'A-Z' <<<"$dll")" in
        KERNEL32.DLL|USER32.DLL|MSVCRT.DLL) ;;
        *) problems+=("imports $dll") ;;
      esac
    done
    grep -qi 'KERNEL32.dll' <<<"$imports" || problems+=("does not import KERNEL32.dll")
    # Every SSE2 instruction of the plug-ins' own code is in the CSV scan's SSE2 kind, whose
    # functions' names end in Sse2 (the objects name the function that holds each); it runs only
    # where the processor check (cpuid) found SSE2. The image holds that kind whole; its own count
    # is only a lower bound, since constant data inside the code section may read as instructions.
    code=$("$objdump" -d "$f" 2>&1)
    xmm=$(grep -c '%xmm' <<<"$code")
    [ "$sse2" -gt 0 ] || problems+=("the scan's SSE2 kind holds no SSE2 instruction")
    [ "$xmm" -ge "$sse2" ] ||
      problems+=("$xmm SSE2 instructions, fewer than the $sse2 of the scan's SSE2 kind")
    [ -z "$stray" ] || problems+=("SSE2 instructions outside the scan's SSE2 kind, run without the processor check: $stray")
    grep -qw 'cpuid' <<<"$code" || problems+=("no processor check (cpuid)")
    # The import tables list one function a line: hint, then name.
    for fn in $(grep -oiE '\b(CreateThread|CreateRemoteThread|CreateRemoteThreadEx|_beginthread|_beginthreadex)\b' <<<"$info" | sort -u); do
      problems+=("imports $fn")
    done
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   glossmill-$game.asi (imports: $imports)"
    passed=$((passed + 1))
  else
    echo "FAIL glossmill-$game.asi: ${problems[*]}"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
