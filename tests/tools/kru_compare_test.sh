#!/bin/sh
# kru_compare as a CI bench runs it: the exit status of a pass (0), a fail (1) and an error (2),
# the delay search, the fail log and the JUnit report, bad input refused with its message.
# Usage: kru_compare_test.sh KRU_COMPARE
set -u
compare=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$compare" --help >"$work/help" || fail "--help exits non-zero"
grep -q "^Usage: kru_compare FORMED REGISTERED" "$work/help" || fail "--help prints no usage"
"$compare" --version | grep -q "^kru_compare " || fail "--version"

# Formed: three channels; registered: the same two periods late (the first two rows low),
# one bit flipped in row 6 on channel 2, and the "Z" of row 1 channel 3 not driven.
printf 'a,b,c\n1,0,Z\n0,1,1\n1,1,0\n0,0,1\n1,0,1\n0,1,0\n1,1,1\n0,0,0\n' >"$work/formed.txt"
printf 'a,b,c\nL,L,L\nL,L,L\nH,L,H\nL,H,H\nH,H,L\nL,H,H\nH,L,H\nL,H,L\n' >"$work/registered.txt"

"$compare" "$work/formed.txt" "$work/formed.txt" >"$work/out"
[ $? -eq 0 ] || fail "identical files do not pass: $(cat "$work/out")"
[ "$(cat "$work/out")" = "$work/formed.txt $work/formed.txt: годен, 0 fails in 8 rows, delay 0" ] ||
    fail "pass line: $(cat "$work/out")"

"$compare" "$work/formed.txt" "$work/registered.txt" --junit "$work/zero.xml" >"$work/out"
[ $? -eq 1 ] || fail "a delayed registration passes at delay 0: $(cat "$work/out")"
grep -q 'failures="3"' "$work/zero.xml" || fail "JUnit at delay 0: $(cat "$work/zero.xml")"

"$compare" "$work/formed.txt" "$work/registered.txt" --delay auto --max-delay 3 \
    --log "$work/fails.json" --junit "$work/report.xml" >"$work/out"
[ $? -eq 1 ] || fail "the flipped bit does not fail: $(cat "$work/out")"
grep -q "не годен, 1 fails in 6 rows, delay 2 (found in -3..3)" "$work/out" ||
    fail "auto line: $(cat "$work/out")"
grep -q '"delay": 2,' "$work/fails.json" || fail "log delay"
grep -q '"kind": "fail", "row": 6, "formingPeriod": 4,' "$work/fails.json" ||
    fail "the fail record: $(cat "$work/fails.json")"
[ "$(grep -c '"kind": "fail"' "$work/fails.json")" -eq 1 ] || fail "more than the one fail"
grep -q '<testcase classname="[^"]*" name="pair 2:2">' "$work/report.xml" ||
    fail "JUnit: no failing case for pair 2:2: $(cat "$work/report.xml")"
grep -q '<failure type="fail" message="1 fails, the first in row 6">rows 6</failure>' \
    "$work/report.xml" || fail "JUnit failure: $(cat "$work/report.xml")"
grep -q 'tests="3" failures="1" errors="0"' "$work/report.xml" || fail "JUnit counts"

# Only pair 1:1 and 3:3, at the delay given: a pass.
"$compare" "$work/formed.txt" "$work/registered.txt" --pairs 1:1,3:3 --delay 2 \
    --log "$work/pass.csv" >"$work/out"
[ $? -eq 0 ] || fail "pairs 1:1,3:3 at delay 2 do not pass: $(cat "$work/out")"
grep -q '^verdict,годен$' "$work/pass.csv" || fail "CSV verdict: $(cat "$work/pass.csv")"

# Errors: exit 2 with the system's message, and a JUnit report with the error.
"$compare" "$work/missing.txt" "$work/registered.txt" --junit "$work/error.xml" >"$work/out"
[ $? -eq 2 ] || fail "a missing file is no error"
[ "$(cat "$work/out")" = "$work/missing.txt: Ошибка при открытии файла! (No such file or directory)" ] ||
    fail "missing file line: $(cat "$work/out")"
grep -q '<error message="[^"]*Ошибка при открытии файла! (No such file or directory)"/>' "$work/error.xml" ||
    fail "JUnit error: $(cat "$work/error.xml")"
printf 'a\n1\nX\n' >"$work/bad.txt"
"$compare" "$work/bad.txt" "$work/registered.txt" >"$work/out"
[ $? -eq 2 ] || fail "bad data is no error"
grep -q "Не корректные данные: период 2, канал 1" "$work/out" || fail "bad data: $(cat "$work/out")"
"$compare" "$work/formed.txt" "$work/registered.txt" --pairs 1:65 >"$work/out" 2>&1
[ $? -eq 2 ] || fail "channel 65 is no usage error"
"$compare" "$work/formed.txt" "$work/registered.txt" --delay soon >"$work/out" 2>&1
[ $? -eq 2 ] || fail "--delay soon is no usage error"
"$compare" "$work/formed.txt" "$work/registered.txt" --delay 9 >"$work/out"
[ $? -eq 2 ] || fail "a delay past every row is no error: $(cat "$work/out")"
"$compare" "$work/formed.txt" "$work/registered.txt" --log "$work/no/such/dir/x.json" >"$work/out"
[ $? -eq 2 ] || fail "an unwritable log is no error"
grep -q "Ошибка при открытии файла!" "$work/out" || fail "log open: $(cat "$work/out")"
echo "kru_compare: all checks passed"
