#!/usr/bin/env bash
# Builds the panel and starts it on the embedded simulated module (or on the bus that
# KRU_SIM names).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install_deps.sh"
source "$root/scripts/build_flags.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${build_flags[@]}" >/dev/null
# The panel, the command-line tools and the sample frames a new user converts and outputs.
cmake --build "$root/build" --target kru_panel kru_convert kru_vcd kru_compare kru_sample_frames
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: the panel runs off-screen (set DISPLAY to see it)." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec "$root/build/bin/kru_panel" "$@"
