#!/bin/sh
# Screenshots of the change program QV030104 started from a fresh demo
# installation on a virtual X display (Xvfb): the search screen as it opens,
# then the shipment list after 一 覧 with the demo's default conditions.
#
#   sh scripts/shiplist-screenshots.sh [OUTDIR]      (default: $BUILD_DIR/shots)
#
# Writes OUTDIR/qv030104-search.png and OUTDIR/qv030104-list.png. Builds
# bin/qvdemo and bin/QV030104 in $BUILD_DIR (default build) first; needs
# xvfb-run, xdotool and ImageMagick's import (scripts/install-deps.sh
# installs them).
set -eu
cd "$(dirname "$0")/.."
. scripts/lib/utf8-locale.sh
BUILD_DIR=${BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/shots}")
sh scripts/build.sh qvdemo QV030104
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Qt's runtime folder, private to the program (mode 0700) and to this run.
mkdir -m 700 "$WORK/run"
"$BUILD_DIR/bin/qvdemo" "$WORK/demo" >/dev/null

xvfb-run -a -s "-screen 0 1400x1000x24" sh -eu -c '
    demo=$1 exe=$2 out=$3 runtime=$4
    QV_SYSTEM_DIR=$demo XDG_RUNTIME_DIR=$runtime "$exe" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    wait_for() {
        i=0
        until xdotool search --name "$1" >/dev/null 2>&1; do
            i=$((i + 1))
            if [ $i -gt 100 ]; then echo "no window \"$1\"" >&2; exit 1; fi
            sleep 0.2
        done
        sleep 1
    }
    wait_for "出荷検索条件入力"
    import -window root "$out/qv030104-search.png"
    # From the first control, Shift+Tab twice lands on 一 覧 (the focus
    # order wraps from the first control to 戻　る, then 一 覧).
    win=$(xdotool search --name "出荷検索条件入力" | head -1)
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers shift+Tab shift+Tab space
    wait_for "変更/取消対象"
    import -window root "$out/qv030104-list.png"
' sh "$WORK/demo" "$(realpath "$BUILD_DIR/bin/QV030104")" "$OUT" "$WORK/run"
echo "Written: $OUT/qv030104-search.png $OUT/qv030104-list.png"
