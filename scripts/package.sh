#!/usr/bin/env bash
# Builds the Debian package of the panel (build/kru-panel_<version>_<arch>.deb) from the same
# build folder as the test command; installs what packaging needs first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install_deps.sh" dpkg-dev file help2man lintian
build="$root/build"
source "$root/scripts/build_flags.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${build_flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/kru-panel_*.deb
(cd "$build" && cpack --config CPackConfig.cmake)
ls "$build"/kru-panel_*.deb
# Debian's own checks of the package. The build's default maintainer address is a placeholder
# (-DKRU_PACKAGE_MAINTAINER names the real one): its two tags are the only ones let through.
lintian --fail-on error,warning --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog \
  "$build"/kru-panel_*.deb
