#!/bin/sh
# Screenshots of the entry program QV030102 started from a fresh demo
# installation on a virtual X display (Xvfb, xdotool): the search screen as
# it opens, the list of lines to ship after 一 覧 (the demo's default
# customer C001), 出荷日設定 on the first rows with its real input box, the
# list with the new ship and arrival dates, and a split delivery: row 2 set
# to ship 15 of its 40 and copied with 行複写 (the copy below it takes the
# other 25), 行削除 refused for the copy while it ships something (message
# 73), and the copy deleted once its quantity is 0.
#
#   sh scripts/entry-screenshots.sh [OUTDIR]      (default: $BUILD_DIR/shots)
#
# Writes OUTDIR/qv030102-search.png, qv030102-list.png,
# qv030102-shipdate-input.png, qv030102-shipdate-set.png,
# qv030102-rowcopy.png, qv030102-rowdelete-refused.png and
# qv030102-rowdelete.png. Nothing is written to the database (the copy
# lives in the grid only) and nothing is
# registered, so the program ends without starting the delivery-slip form
# program (its stand-in's nohinform.log stays absent; checked). Builds
# bin/qvdemo and bin/QV030102 in $BUILD_DIR (default build) first; needs xvfb-run,
# xdotool and ImageMagick's import (scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."
. scripts/lib/utf8-locale.sh
BUILD_DIR=${BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/shots}")
sh scripts/build.sh qvdemo QV030102
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Qt's runtime folder, private to the program (mode 0700) and to this run.
mkdir -m 700 "$WORK/run"
QV_SYSTEM_DIR="$WORK/demo" "$BUILD_DIR/bin/qvdemo" "$WORK/demo" >/dev/null
# Three days from today, as the input box takes it (YYMMDD).
SHIPDATE=$(date -d "+3 days" +%y%m%d)

XDRIVE="$PWD/scripts/lib/xdrive.sh"
export XDRIVE
xvfb-run -a -s "-screen 0 1400x1000x24" sh -eu -c '
    demo=$1 exe=$2 out=$3 runtime=$4 shipdate=$5
    road=entry-screenshots
    . "$XDRIVE"

    QV_SYSTEM_DIR="$demo" XDG_RUNTIME_DIR="$runtime" "$exe" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT

    search=$(wait_for "出荷検索条件入力")
    shot qv030102-search.png
    # From the first control, Shift+Tab twice lands on 一 覧.
    xdotool windowfocus --sync "$search"
    keys shift+Tab shift+Tab space
    wait_gone "出荷検索条件入力"

    list=$(wait_for "出荷対象一覧")
    shot qv030102-list.png
    # Rows 1 to 3 selected from the grid, then 出荷日設定 (the third button
    # from the left).
    xdotool windowfocus --sync "$list"
    keys shift+Down shift+Down
    click_from_bottom_left "$list" 226 49

    input=$(wait_for "^出荷日設定\$")
    xdotool windowfocus --sync "$input"
    xdotool type --delay 120 "$shipdate"
    sleep 0.4
    shot qv030102-shipdate-input.png
    keys Return
    wait_gone "^出荷日設定\$"
    sleep 0.5
    shot qv030102-shipdate-set.png

    # Grid cells from the list window'"'"'s top left: the 出荷数 column, rows 2
    # and 3. Row 2 (40 to ship of its order line'"'"'s 40) is set to 15 and
    # copied with 行複写 (the fourth button): the copy, row 3, takes 25.
    qtyx=830 row2y=142 row3y=164
    click_at "$list" $qtyx $row2y
    xdotool type --delay 120 "15"
    keys Return
    click_at "$list" $qtyx $row2y
    click_from_bottom_left "$list" 315 49
    sleep 0.5
    shot qv030102-rowcopy.png
    # 行削除 (the fifth button) on the copy while it ships 25: message 73.
    click_from_bottom_left "$list" 402 49
    wait_for "^注意\$" >/dev/null
    shot qv030102-rowdelete-refused.png
    keys Return
    # Its quantity emptied with Delete (0), then 行削除 takes it out.
    click_at "$list" $qtyx $row3y
    keys Delete
    click_from_bottom_left "$list" 402 49
    sleep 0.5
    shot qv030102-rowdelete.png

    # 戻　る, then 戻　る of the search screen: the program ends.
    click_from_corner "$list" 49 49
    wait_gone "出荷対象一覧"
    search=$(wait_for "出荷検索条件入力")
    xdotool windowfocus --sync "$search"
    keys shift+Tab space
    i=0
    while kill -0 $pid 2>/dev/null; do
        i=$((i + 1))
        [ $i -le 100 ] || fail "the program does not end"
        sleep 0.2
    done
    rc=0
    wait $pid || rc=$?
    trap - EXIT
    [ $rc = 0 ] || fail "the program ended with $rc"
' sh "$WORK/demo" "$(realpath "$BUILD_DIR/bin/QV030102")" "$OUT" "$WORK/run" "$SHIPDATE"

if [ -e "$WORK/demo/nohinform.log" ]; then
    echo "entry-screenshots: the delivery-slip form program was started" >&2
    exit 1
fi
echo "Written: $OUT/qv030102-search.png $OUT/qv030102-list.png $OUT/qv030102-shipdate-input.png" \
    "$OUT/qv030102-shipdate-set.png $OUT/qv030102-rowcopy.png $OUT/qv030102-rowdelete-refused.png" \
    "$OUT/qv030102-rowdelete.png"
