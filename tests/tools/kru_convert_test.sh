#!/bin/sh
# kru_convert as a script uses it: the shipped samples convert, a bad table and a wrongly
# named source are refused with the panel's messages and a non-zero exit status.
# Usage: kru_convert_test.sh KRU_CONVERT SAMPLES_FOLDER
set -u
convert=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp "$samples"/*.q10 "$work"/ || fail "no samples in $samples"

"$convert" --help >"$work/help" || fail "--help exits non-zero"
grep -qi "usage: kru_convert" "$work/help" || fail "--help prints no usage"

"$convert" "$work"/r*.q10 >"$work/out" || fail "the samples did not convert: $(cat "$work/out")"
[ "$(wc -l <"$work/out")" -eq 6 ] || fail "not one line per file: $(cat "$work/out")"
for f in rs0001 rs0002 ru0001 ru0002 rf0001 rf0002; do
    [ -s "$work/U$f.q10" ] || fail "U$f.q10 not written"
done
# The wide-field table lays 9248 words per frame.
[ "$(wc -c <"$work/Urs0001.q10")" -eq 18496 ] || fail "Urs0001.q10 has the wrong size"

cp "$work/rs0001.q10" "$work/ab0001.q10"
if "$convert" "$work/ab0001.q10" >"$work/out"; then fail "a wrongly named source succeeded"; fi
grep -q 'Файл с расширением "q10" должен иметь вид: "rs<XXXX>.q10", или "ru<XXXX>.q10", или "rf<XXXX>.q10"' \
    "$work/out" || fail "naming message missing: $(cat "$work/out")"
[ ! -e "$work/Uab0001.q10" ] || fail "an output was written for a wrong name"

printf 'GRID SIZE 200\nPATTERN\n%% ] %%\n0.0> 0 0 000\n100.0> 5 0 000\n;\n' >"$work/bad.tbl"
rm -f "$work/Urs0002.q10"
if "$convert" --table "$work/bad.tbl" "$work/rs0002.q10" "$work/ru0001.q10" >"$work/out"; then
    fail "a bad table succeeded"
fi
grep -q 'ОШИБКА: Ошибка в таблице "bad.tbl", строка 5' "$work/out" || fail "table message: $(cat "$work/out")"
[ "$(wc -l <"$work/out")" -eq 2 ] || fail "not one line per file on failure"
[ ! -e "$work/Urs0002.q10" ] || fail "an output was written through a bad table"

if "$convert" "$work/missing/rs0009.q10" >"$work/out"; then fail "a missing source succeeded"; fi
grep -q 'Ошибка при открытии файла!' "$work/out" || fail "open message missing"

# Every refusal names the file that failed when it is not the source, and the system's
# reason where it gave one; an output that is not a regular file is left as it was.
expect_line() { # expected line, then the arguments
    expected=$1
    shift
    if timeout 20 "$convert" "$@" >"$work/out" 2>&1; then fail "$* succeeded"; fi
    [ "$(cat "$work/out")" = "$expected" ] || fail "$*: $(cat "$work/out")"
}
expect_line "$work/missing/rs0009.q10: ОШИБКА: Ошибка при открытии файла! (No such file or directory)" \
    "$work/missing/rs0009.q10"
expect_line "$work/rs0001.q10: ОШИБКА: Ошибка при открытии файла! ($work/none.tbl: No such file or directory)" \
    --table "$work/none.tbl" "$work/rs0001.q10"
rm -f "$work/Urs0001.q10" "$work/Urs0002.q10"
mkfifo "$work/Urs0001.q10"
mkdir "$work/Urs0002.q10"
expect_line "$work/rs0001.q10: ОШИБКА: Ошибка при открытии файла! ($work/Urs0001.q10)" \
    "$work/rs0001.q10"
expect_line "$work/rs0002.q10: ОШИБКА: Ошибка при открытии файла! ($work/Urs0002.q10: Is a directory)" \
    "$work/rs0002.q10"
[ -p "$work/Urs0001.q10" ] && [ -d "$work/Urs0002.q10" ] || fail "a refused output was replaced"

if "$convert" >/dev/null 2>&1; then fail "no arguments succeeded"; fi
echo "kru_convert: ok"
