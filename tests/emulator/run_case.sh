#!/bin/bash
# Runs one emulator case and checks its outcome.
# usage: run_case.sh [--exit N] [--log-has RE]... [--log-lacks RE]... [--stderr-has RE]
#                    [--min-ms MS] [--max-ms MS] [--saved FILE:SIZE:HEXBYTE]
#                    -- WW_EMULATOR [EMULATOR OPTIONS] -- PROGRAM [ARGS]
# The request log goes to a temporary file, passed to the emulator as --log.
set -u
expect_exit=0 min_ms=0 max_ms=30000 has=() lacks=() stderr_has=() saved=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
    --exit) expect_exit=$2; shift 2 ;;
    --log-has) has+=("$2"); shift 2 ;;
    --log-lacks) lacks+=("$2"); shift 2 ;;
    --stderr-has) stderr_has+=("$2"); shift 2 ;;
    --min-ms) min_ms=$2; shift 2 ;;
    --max-ms) max_ms=$2; shift 2 ;;
    --saved) saved+=("$2"); shift 2 ;;
    *) echo "run_case.sh: unknown option $1"; exit 2 ;;
    esac
done
shift
emulator=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s%N)
"$emulator" --log "$work/log" "$@" 2>"$work/stderr"
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
failed=0
report() { echo "run_case: $*"; failed=1; }
cat "$work/stderr" >&2
[ "$status" -eq "$expect_exit" ] || report "exit status $status, expected $expect_exit"
for re in "${has[@]+"${has[@]}"}"; do
    grep -Eq -- "$re" "$work/log" || report "log lacks /$re/"
done
for re in "${lacks[@]+"${lacks[@]}"}"; do
    ! grep -Eq -- "$re" "$work/log" || report "log has /$re/"
done
for re in "${stderr_has[@]+"${stderr_has[@]}"}"; do
    grep -Eq -- "$re" "$work/stderr" || report "stderr lacks /$re/"
done
for option_text in "${saved[@]+"${saved[@]}"}"; do
    IFS=: read -r file size byte <<<"$option_text"
    head -c "$size" /dev/zero | tr '\0' "\\$(printf '%03o' "0x$byte")" >"$work/want"
    cmp -s "$work/want" "$file" || report "$file is not $size bytes of 0x$byte"
done
[ "$elapsed_ms" -ge "$min_ms" ] && [ "$elapsed_ms" -le "$max_ms" ] ||
    report "took ${elapsed_ms} ms, expected ${min_ms}..${max_ms} ms"
if [ $failed -ne 0 ]; then
    echo "--- request log:"
    head -50 "$work/log"
fi
exit $failed
