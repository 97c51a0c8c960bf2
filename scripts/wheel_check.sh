#!/usr/bin/env bash
# The kru package as Python users install it: a wheel built from a copy of the checkout
# (python3 -m build, setuptools building the extension through the project's CMake),
# installed with pip into a fresh venv, imported and run from another folder.
#   scripts/wheel_check.sh [WORK_FOLDER]        (default build/wheel-check)
# The venv sees the system's packages: numpy comes from Debian's python3-numpy, since the
# machine need not reach a package index.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/wheel-check}"
rm -rf "$work"
mkdir -p "$work/src" "$work/dist" "$work/elsewhere"
# The checkout as a clone would have it (tracked and new files, nothing ignored).
(cd "$root" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$root" && xargs -0 cp --parents -t "$work/src" 2>/dev/null || true)
/usr/bin/python3 -m build --wheel --no-isolation --outdir "$work/dist" "$work/src/python"
wheel="$(ls "$work"/dist/kru-*.whl)"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --no-index --no-deps --quiet "$wheel"
cd "$work/elsewhere"
version="$("$work/venv/bin/python" -c "import kru; print(kru.__version__)")"
echo "kru $version from $wheel"
"$work/venv/bin/python" -c "import kru, os; assert os.path.dirname(kru.__file__).startswith('$work/venv')"
"$work/venv/bin/python" "$root/python/examples/loopback_check.py"
