#!/usr/bin/env bash
# Installs the Debian package as an operator's machine would (dpkg -i, apt for what it
# depends on), checks that the panel and the tools run from the installed files, and removes
# it again, failing if any of its files is left behind. Run as root, after scripts/package.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deb="$(ls "$root"/build/kru-panel_*.deb | tail -n 1)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's#^\./#/#' | grep -v '/$' > "$work/files"
dpkg -i "$deb" || true # fails when a dependency is missing; apt then brings it
DEBIAN_FRONTEND=noninteractive apt-get install -y -f --no-install-recommends
dpkg-query -W -f='${Status}\n' kru-panel | grep -q "install ok installed"

echo "== installed files"
for f in /usr/bin/kru_panel /usr/bin/kru_convert /usr/bin/kru_vcd /usr/bin/kru_compare \
         /usr/bin/kru_decode \
         /usr/share/applications/kru-panel.desktop \
         /usr/share/icons/hicolor/scalable/apps/kru-panel.svg \
         /usr/share/icons/hicolor/48x48/apps/kru-panel.png \
         /usr/share/man/man1/kru_panel.1.gz /usr/share/man/man1/kru_convert.1.gz \
         /usr/share/man/man1/kru_vcd.1.gz /usr/share/man/man1/kru_compare.1.gz \
         /usr/share/man/man1/kru_decode.1.gz \
         /usr/share/kru-panel/kru_m_1.tbl /usr/share/kru-panel/kru_help/decoding.html \
         /usr/share/kru-panel/kru_help/index.html /usr/share/kru-panel/samples/rs0001.q10 \
         /usr/share/doc/kru-panel/changelog.Debian.gz; do
  test -e "$f" || { echo "missing: $f"; exit 1; }
done
echo "== tools on the PATH"
kru_vcd --help | head -n 2
kru_compare --help | head -n 2
kru_convert --version
# The decoders come with libsigrokdecode4, which the package depends on.
kru_decode --list | grep -q "^uart - "
# The installed tables convert an installed sample (written beside a copy of it).
cp /usr/share/kru-panel/samples/rs0001.q10 "$work/"
(cd "$work" && kru_convert rs0001.q10)
test -s "$work/Urs0001.q10"
echo "== the Python package"
env -u PYTHONDONTWRITEBYTECODE /usr/bin/python3 -c "import kru, os; assert kru.__file__.startswith('/usr/lib/python3/'), kru.__file__; print('kru from', os.path.dirname(kru.__file__), 'finds', kru.find())"
# The timing tables ship once: the package converts through the program's own.
test ! -e /usr/lib/python3/dist-packages/kru/tables
rm -f "$work/Urs0001.q10"
(cd "$work" && /usr/bin/python3 -B -c "import kru; assert kru.files.TABLES_FOLDER == '/usr/share/kru-panel', kru.files.TABLES_FOLDER; print(kru.files.convert_frame('rs0001.q10').output)")
test -s "$work/Urs0001.q10"
/usr/bin/python3 -B -c "import kru; assert any(d['id'] == 'uart' for d in kru.decoders())"
echo "== the panel's informational options"
kru_panel --version
kru_panel --help | head -n 1
echo "== the installed panel starts"
rc=0
(cd "$work" && QT_QPA_PLATFORM=offscreen HOME="$work" timeout 2 kru_panel) || rc=$?
if [ "$rc" -ne 124 ]; then
  echo "kru_panel ended with status $rc instead of running"
  exit 1
fi

echo "== removal"
dpkg -r kru-panel
left=0
while read -r f; do
  if [ -e "$f" ]; then echo "left behind: $f"; left=1; fi
done < "$work/files"
for d in /usr/share/kru-panel /usr/lib/python3/dist-packages/kru; do
  [ -e "$d" ] && { echo "left behind: $d"; left=1; }
done
[ "$left" -eq 0 ]
echo "package: ok"
