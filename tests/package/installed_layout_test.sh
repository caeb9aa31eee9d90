#!/usr/bin/env bash
# Builds the Debian package from this build tree, unpacks it into a temporary root and checks
# that what it installs is valid and runs from there: the menu entry, the metainfo, the data
# check and a short scripted headless run, with no environment variable pointing at the assets.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/velumi_*.deb)
case "$(basename "$deb")" in
  velumi_*_*.deb) ;;
  *) echo "unexpected package name $deb"; exit 1 ;;
esac
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr

for f in bin/velumi share/applications/velumi.desktop share/metainfo/org.velumi.Velumi.metainfo.xml \
         share/icons/hicolor/scalable/apps/velumi.svg share/icons/hicolor/48x48/apps/velumi.png \
         share/man/man6/velumi.6.gz share/velumi/raw/stage_all.dat share/velumi/screenshots/title.png \
         share/doc/velumi/copyright share/doc/velumi/changelog.gz share/doc/velumi/ASSET-LICENSES.md; do
  [ -e "$usr/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
if [ -e "$usr/bin/velumi-relay" ]; then
  [ -e "$work/root/lib/systemd/system/velumi-relay.service" ] || { echo "relay without its unit"; exit 1; }
  [ -e "$usr/share/man/man8/velumi-relay.8.gz" ] || { echo "relay without its manual page"; exit 1; }
fi

desktop-file-validate "$usr/share/applications/velumi.desktop"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/org.velumi.Velumi.metainfo.xml" >/dev/null

unset VELUMI_ASSETS
"$usr/bin/velumi" --check-data
cat > "$work/run.script" <<'SCRIPT'
wait 4
expect-scene TitleScene
quit
SCRIPT
"$usr/bin/velumi" --headless --data-dir "$work/data" --script "$work/run.script"
if [ -e "$usr/bin/velumi-relay" ]; then
  # The relay from the package serves on loopback until it is told to stop.
  status=0
  timeout -s TERM 2 "$usr/bin/velumi-relay" --bind 127.0.0.1 --port 0 --db "$work/relay.db" \
    > "$work/relay.log" 2>&1 || status=$?
  grep -q "start bind=127.0.0.1" "$work/relay.log" || { echo "relay did not start:"; cat "$work/relay.log"; exit 1; }
  [ "$status" = 0 ] || [ "$status" = 124 ] || { echo "relay ended with status $status"; exit 1; }
fi
echo "package ok: $(basename "$deb")"
