#!/bin/sh
# The program saves its configuration (through the configuration test's save half) and a
# reader written apart from the program checks the file field by field.
# Usage: kru_file_check.sh CONFIGURATION_TESTS_BINARY CHECKER_SCRIPT
set -eu
tests="$1"
checker="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
KRU_CONFIGURATION_OUT="$dir/saved.kru" "$tests" \
  --gtest_filter=Configuration.ConfiguredProgramSavesItsWholeState >"$dir/run.log" 2>&1 ||
  { cat "$dir/run.log"; exit 1; }
python3 "$checker" "$dir/saved.kru"
