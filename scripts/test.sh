#!/usr/bin/env bash
# Builds everything and runs the whole test suite. With --sanitize the build uses
# AddressSanitizer and UndefinedBehaviorSanitizer (in its own build folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install_deps.sh"
build="$root/build"
source "$root/scripts/build_flags.sh"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${build_flags[@]}")
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-asan"
  # Line tables only (-g1), as in the test build: the sanitizers' reports still name file,
  # line and function.
  flags=(-DCMAKE_BUILD_TYPE=Debug -DKRU_SANITIZE=ON -DKRU_BUILD_BENCHMARKS=OFF
         -DCMAKE_CXX_FLAGS= -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_EXE_LINKER_FLAGS=
         -DCMAKE_SHARED_LINKER_FLAGS= -DCMAKE_MODULE_LINKER_FLAGS=)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
# CTest starts the tests that took longest last time first. A sanitizer build that has not
# run yet takes the test build's times (the same tests, slower alike), so that on a few cores
# its longest tests are not left to run alone at the end.
costs=Testing/Temporary/CTestCostData.txt
if [ ! -e "$build/$costs" ] && [ -e "$root/build/$costs" ]; then
  mkdir -p "$build/Testing/Temporary"
  cp "$root/build/$costs" "$build/$costs"
fi
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
# The Python package as a wheel in a fresh venv (not in the sanitizer build, which has no
# package).
if [ "${1:-}" != "--sanitize" ]; then
  CMAKE_BUILD_PARALLEL_LEVEL="$jobs" bash "$root/scripts/wheel_check.sh" "$build/wheel-check"
fi
