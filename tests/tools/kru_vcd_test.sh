#!/bin/sh
# kru_vcd as a script uses it: data text files of both directions out to VCD and back,
# the period's time base, and bad input refused with the messages and a non-zero exit.
# Usage: kru_vcd_test.sh KRU_VCD
set -u
vcd=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$vcd" --help >"$work/help" || fail "--help exits non-zero"
grep -qi "usage: kru_vcd export" "$work/help" || fail "--help prints no usage"
"$vcd" export "$work/x.txt" >"$work/out" 2>&1
[ $? -eq 2 ] || fail "a missing -o is not a usage error"
"$vcd" export "$work/x.txt" -o "$work/x.vcd" --period fast >"$work/out" 2>&1
[ $? -eq 2 ] || fail "a bad period is not a usage error"

# Forming: 1, 0 and Z; out with a 30 ns period and back at the same period.
printf 'Clk,Data,En\n1,0,Z\n0,0,Z\n1,1,1\n1,1,1\n0,Z,0\n' >"$work/forming.txt"
"$vcd" export "$work/forming.txt" -o "$work/forming.vcd" --period 3e-8 >"$work/out" ||
    fail "forming export: $(cat "$work/out")"
[ "$(cat "$work/out")" = "$work/forming.txt -> $work/forming.vcd (forming, 5 periods, 3 wires)" ] ||
    fail "export line: $(cat "$work/out")"
grep -q '^\$timescale 10 ns \$end$' "$work/forming.vcd" || fail "no 10 ns time base"
grep -q '^#15$' "$work/forming.vcd" || fail "no end of the fifth period"
"$vcd" import "$work/forming.vcd" -o "$work/back.txt" --period 3e-8 >"$work/out" ||
    fail "forming import: $(cat "$work/out")"
[ "$(cat "$work/out")" = "$work/forming.vcd -> $work/back.txt (5 periods, 3 wires)" ] ||
    fail "import line: $(cat "$work/out")"
cmp -s "$work/forming.txt" "$work/back.txt" || fail "forming round trip: $(cat "$work/back.txt")"

# Registration: H and L, one time unit per period without --period.
printf 'A,B\nH,L\nL,H\nL,H\n' >"$work/registration.txt"
"$vcd" export "$work/registration.txt" -o "$work/registration.vcd" >"$work/out" ||
    fail "registration export: $(cat "$work/out")"
grep -q "(registration, 3 periods, 2 wires)" "$work/out" || fail "direction: $(cat "$work/out")"
grep -q 'one time unit per period' "$work/registration.vcd" || fail "no comment on the time unit"
"$vcd" import "$work/registration.vcd" -o "$work/registration_back.txt" >"$work/out" ||
    fail "registration import: $(cat "$work/out")"
[ "$(cat "$work/registration_back.txt")" = "$(printf 'A,B\n1,0\n0,1\n0,1')" ] ||
    fail "registration round trip: $(cat "$work/registration_back.txt")"

# Sampling coarser than the changes: a warning on the line, still a success.
"$vcd" import "$work/forming.vcd" -o "$work/coarse.txt" --period 6e-8 >"$work/out" ||
    fail "coarse import: $(cat "$work/out")"
grep -q "(3 periods, 3 wires): Изменения сигналов между отсчётами периода потеряны" "$work/out" ||
    fail "no warning of lost changes: $(cat "$work/out")"

# Bad input: the messages, exit 1, and no file left behind.
printf 'A,B\n1,0\n?,1\n' >"$work/bad.txt"
if "$vcd" export "$work/bad.txt" -o "$work/bad.vcd" >"$work/out"; then fail "bad data exported"; fi
grep -q "bad.txt: Не корректные данные: период 2, канал 1" "$work/out" || fail "bad data: $(cat "$work/out")"
[ ! -e "$work/bad.vcd" ] || fail "a file was written for bad data"
if "$vcd" export "$work/missing.txt" -o "$work/m.vcd" >"$work/out"; then fail "missing file"; fi
grep -q "missing.txt: Ошибка при открытии файла!" "$work/out" || fail "missing: $(cat "$work/out")"
printf '$var wire 1 ! a $end\n$enddefinitions $end\n#5 1!\n#4 0!\n' >"$work/bad.vcd"
echo "keep" >"$work/keep.txt"
if "$vcd" import "$work/bad.vcd" -o "$work/keep.txt" >"$work/out"; then fail "bad VCD imported"; fi
grep -q "bad.vcd: Строка 4: время идёт назад" "$work/out" || fail "backwards: $(cat "$work/out")"
[ "$(cat "$work/keep.txt")" = "keep" ] || fail "a failed import touched the output file"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "not one line per file"

# 64 channels over 10,000 periods (more than one block of periods on the way to the file
# and more than one buffer of it): the import writes the file back as it was.
awk 'BEGIN {
    for (n = 1; n <= 64; ++n) printf "%sW%d", (n > 1 ? "," : ""), n; printf "\n"
    x = 12345
    for (e = 0; e < 10000; ++e) {
        for (n = 1; n <= 64; ++n) {
            x = (x * 1103515245 + 12345) % 2147483648
            printf "%s%s", substr("10Z1", int(x / 65536) % 4 + 1, 1), (n < 64 ? "," : "\n")
        }
    }
}' >"$work/wide.txt"
"$vcd" export "$work/wide.txt" -o "$work/wide.vcd" --period 1e-6 >"$work/out" ||
    fail "wide export: $(cat "$work/out")"
"$vcd" import "$work/wide.vcd" -o "$work/wide_back.txt" --period 1e-6 >"$work/out" ||
    fail "wide import: $(cat "$work/out")"
cmp -s "$work/wide.txt" "$work/wide_back.txt" || fail "the wide round trip differs"
# The same dump with a fault at its end: refused, and nothing of what was written on the way
# is left in the folder.
mkdir "$work/late"
cp "$work/wide.vcd" "$work/late/late.vcd"
printf '#1\n' >>"$work/late/late.vcd"
if "$vcd" import "$work/late/late.vcd" -o "$work/late/late.txt" >"$work/out"; then
    fail "a dump going back in time at its end was imported"
fi
grep -q "late.vcd: Строка .*: время идёт назад" "$work/out" || fail "late fault: $(cat "$work/out")"
[ "$(ls "$work/late")" = "late.vcd" ] || fail "a failed import left files: $(ls "$work/late")"
# An output file that cannot be made is told as such.
if "$vcd" import "$work/wide.vcd" -o "$work/none/wide.txt" >"$work/out"; then
    fail "imported into a missing folder"
fi
[ "$(cat "$work/out")" = "$work/none/wide.txt: Ошибка при открытии файла! (No such file or directory)" ] ||
    fail "missing folder: $(cat "$work/out")"

# Input that holds no period converts to nothing: refused with a message, no file written.
printf 'A,B\n' >"$work/header.txt"
for empty in header; do
    if "$vcd" export "$work/$empty.txt" -o "$work/$empty.vcd" >"$work/out"; then
        fail "$empty.txt exported: $(cat "$work/out")"
    fi
    [ "$(cat "$work/out")" = "$work/$empty.txt: В файле нет ни одного периода данных" ] ||
        fail "$empty.txt: $(cat "$work/out")"
    [ ! -e "$work/$empty.vcd" ] || fail "a file was written for $empty.txt"
done

# A first line longer than any header (64 names of 63 bytes) is no data text file: refused
# at once, even in a sparse file of 64 GiB, and nothing written.
head -c 65536 /dev/zero >"$work/zero.txt"
truncate -s 64G "$work/sparse.txt" || fail "no sparse file"
for long in zero sparse; do
    timeout 20 "$vcd" export "$work/$long.txt" -o "$work/$long.vcd" >"$work/out"
    [ $? -eq 1 ] || fail "$long.txt not refused at once: $(cat "$work/out")"
    [ "$(cat "$work/out")" = "$work/$long.txt: Ошибка чтения из файла!" ] ||
        fail "$long.txt: $(cat "$work/out")"
    [ ! -e "$work/$long.vcd" ] || fail "a file was written for $long.txt"
done
rm -f "$work/sparse.txt"

# A vector bound beyond any index is refused with its line.
printf '$var wire 4 # bus [99999999999999999999:0] $end\n$enddefinitions $end\n#0\nb1 #\n' \
    >"$work/huge.vcd"
if "$vcd" import "$work/huge.vcd" -o "$work/huge.txt" >"$work/out"; then fail "huge bound taken"; fi
[ "$(cat "$work/out")" = "$work/huge.vcd: Строка 1: неверное описание сигнала \$var" ] ||
    fail "huge bound: $(cat "$work/out")"

# Every refusal names its file and, where the system gave one, its reason; an output that is
# not a regular file (a named pipe, a folder, a link to a pipe) is left as it was.
mkfifo "$work/pipe.vcd" "$work/pipe.txt"
mkdir "$work/folder.vcd"
ln -s pipe.vcd "$work/link.vcd"
expect_refusal() { # expected line, then the command
    expected=$1
    shift
    if timeout 20 "$vcd" "$@" >"$work/out" 2>&1; then fail "$* succeeded"; fi
    [ "$(cat "$work/out")" = "$expected" ] || fail "$*: $(cat "$work/out")"
}
expect_refusal "$work/missing.txt: Ошибка при открытии файла! (No such file or directory)" \
    export "$work/missing.txt" -o "$work/m.vcd"
expect_refusal "$work/missing.vcd: Ошибка при открытии файла! (No such file or directory)" \
    import "$work/missing.vcd" -o "$work/m.txt"
expect_refusal "$work/pipe.txt: Ошибка при открытии файла!" \
    export "$work/pipe.txt" -o "$work/m.vcd"
expect_refusal "$work/none/x.vcd: Ошибка при открытии файла! (No such file or directory)" \
    export "$work/forming.txt" -o "$work/none/x.vcd"
expect_refusal "$work/folder.vcd: Ошибка при открытии файла! (Is a directory)" \
    export "$work/forming.txt" -o "$work/folder.vcd"
expect_refusal "$work/pipe.vcd: Ошибка при открытии файла!" \
    export "$work/forming.txt" -o "$work/pipe.vcd"
expect_refusal "$work/link.vcd: Ошибка при открытии файла!" \
    export "$work/forming.txt" -o "$work/link.vcd"
expect_refusal "$work/pipe.txt: Ошибка при открытии файла!" \
    import "$work/forming.vcd" -o "$work/pipe.txt"
[ -p "$work/pipe.vcd" ] && [ -p "$work/pipe.txt" ] && [ -L "$work/link.vcd" ] &&
    [ -d "$work/folder.vcd" ] || fail "a refused output was replaced"
# A write the system refuses (the file size limit standing for a full disk).
awk 'BEGIN { print "A,B"; for (i = 0; i < 2000; i++) print (i % 2 ? "1,0" : "0,1") }' \
    >"$work/long.txt"
(
    trap '' XFSZ
    ulimit -f 1
    "$vcd" export "$work/long.txt" -o "$work/long.vcd" >"$work/out"
)
[ "$(cat "$work/out")" = "$work/long.vcd: Ошибка записи в файл! (File too large)" ] ||
    fail "write failure: $(cat "$work/out")"
[ ! -e "$work/long.vcd" ] || fail "a failed export left a file"
# Through a link to a regular file the linked file is replaced and the link kept.
echo old >"$work/real.vcd"
ln -s real.vcd "$work/to_real.vcd"
"$vcd" export "$work/forming.txt" -o "$work/to_real.vcd" --period 3e-8 >"$work/out" ||
    fail "$(cat "$work/out")"
[ -L "$work/to_real.vcd" ] && cmp -s "$work/real.vcd" "$work/forming.vcd" ||
    fail "the link was not kept or its file not written"
exit 0
