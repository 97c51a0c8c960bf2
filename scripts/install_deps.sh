#!/usr/bin/env bash
# Installs what the panel needs to build, run and test, from Debian's packages, and the
# packages named as arguments (what packaging needs besides).
set -euo pipefail
packages=(build-essential cmake ninja-build qt6-base-dev libxcb1-dev libgtest-dev libgmock-dev
          lld # the linker the build prefers (CMakeLists.txt)
          libbenchmark-dev fonts-dejavu-core python3 sigrok-cli
          libsigrokdecode-dev libpython3-dev nlohmann-json3-dev pkg-config # kru_decode (headers, static libraries)
          pybind11-dev python3-dev python3-numpy python3-pytest
          libgcrypt20-dev nlohmann-json3-dev python3-jsonschema # the fail log: SHA-256, JSON, its schema
          python3-build python3-setuptools python3-wheel python3-venv mypy # the wheel, its check
          qt6-translations-l10n # Qt's Russian texts of its standard dialogs
          xvfb x11-utils # the start on an X server of its own (tests)
          libxxhash-dev # the tests' hash of the image and the RAMs
          "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  install() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "$@"; }
  # Package lists read within the hour (the test command's, when the package script follows
  # it) are used as they are; should the install fail on them, they are read again first.
  if ! { [ -n "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mmin -60 2>/dev/null)" ] &&
          install "${missing[@]}"; }; then
    $SUDO apt-get update
    install "${missing[@]}"
  fi
fi
