#!/bin/sh
# The main road of the entry program QV030102, driven as a user would on a
# virtual X display (Xvfb, xdotool):
#
#   1. a fresh demo installation in OUTDIR/demo, with QV030102 copied into
#      it (so the merged delivery file of the hand-over lands there too);
#   2. the search screen, the customer condition emptied, 一 覧: the lines
#      still to ship of every customer;
#   3. row 2 (customer C002: shipment information "2F", 1378 bytes; delivery
#      information 1000 bytes) opened with 詳　細; on 出荷入力 its 出荷数量
#      changed from 60 to 130670 (an amount of eight digits), then to 45,
#      更新, message 14, and the list shows the row with 45;
#   4. row 1 (customer C001: shipment information "2G", 1438 bytes;
#      delivery information 2000 bytes) set to 25 in the grid; rows 1 and 2
#      selected, 出荷登録: both registered, row 1's edit saved first, a
#      remainder line made for each; the result box read and closed, the
#      list read again;
#   5. 出荷登録 pressed again right away: nothing is chosen in the list read
#      again, so the box that says so and nothing written;
#   6. 戻　る, 戻　る: the program ends and hands both delivery files to the
#      form-program stand-in.
#
#   sh scripts/entry-road.sh OUTDIR
#
# Leaves in OUTDIR the screenshots 01-search.png to 10-search-again.png and
# the installation with its EDI files, the merged NOUHIN.DAT and
# nohinform.log. Exits 0 only when every step was seen to happen: each
# screen and box appeared or went, each file grew by the records the step
# writes. Builds bin/qvdemo and bin/QV030102 in $BUILD_DIR (default build)
# first; needs xvfb-run, xdotool and ImageMagick's import (scripts/install-deps.sh).
set -eu
cd "$(dirname "$0")/.."
. scripts/lib/utf8-locale.sh
. scripts/lib/road-setup.sh
road_setup entry-road QV030102 "$@"

xvfb-run -a -s "-screen 0 1400x1000x24" sh -eu -c '
    demo=$1 out=$2 runtime=$3
    road=entry-road
    . "$XDRIVE"
    edi=$demo/edi
    for f in C001/SHPINF.TXT C001/NOHIN.TXT C002/SHPINF.TXT C002/NOHIN.TXT; do
        [ "$(size "$edi/$f")" = 0 ] || fail "$f is not empty at the start"
    done

    QV_SYSTEM_DIR="$demo" XDG_RUNTIME_DIR="$runtime" "$demo/QV030102" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT

    # The search screen opens with the default customer C001 in its code
    # box, the fourth control (after the tab strip and the two dates).
    search=$(wait_for "出荷検索条件入力")
    shot 01-search.png
    xdotool windowfocus --sync "$search"
    keys Tab Tab Tab ctrl+a BackSpace
    # Back to the tab strip and on, wrapping, to 戻　る and 一 覧.
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
    wait_gone "出荷検索条件入力"

    list=$(wait_for "出荷対象一覧")
    shot 02-list.png
    # Row 2 (C002, order 260006, 60 to ship), then 詳　細: the second
    # button at the bottom left.
    xdotool windowfocus --sync "$list"
    keys Down
    click_from_bottom_left "$list" 137 49

    detail=$(wait_for "^出荷入力\$")
    shot 03-detail.png
    # 出荷数量 in the right column: emptied, 130670 and left with Tab: the
    # amount of eight digits (130,670 x 120 yen) shows whole.
    click_at "$detail" 630 392
    sleep 0.3
    keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 120 130670
    keys Tab
    shot 04-detail-long-amount.png
    # Then 45, left with Tab (the amount follows).
    click_at "$detail" 630 392
    sleep 0.3
    keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 120 45
    keys Tab
    shot 04-detail-edited.png
    # 更新, the left one of the two buttons at the bottom right: message 14.
    click_at "$detail" 650 496
    box=$(wait_for "^情報\$")
    shot 05-detail-updated.png
    xdotool windowfocus --sync "$box"
    keys Return
    wait_gone "^出荷入力\$"
    list=$(wait_for "出荷対象一覧")
    shot 06-list-row-updated.png
    for f in C001/SHPINF.TXT C001/NOHIN.TXT C002/SHPINF.TXT C002/NOHIN.TXT; do
        [ "$(size "$edi/$f")" = 0 ] || fail "$f written by 更新 of the detail screen"
    done

    # Row 1 (C001, order 260003): 出荷数, the ninth column, typed over with
    # 25 and committed; then rows 1 and 2 selected.
    xdotool windowfocus --sync "$list"
    keys Up Right Right Right Right Right Right Right Right
    keys 2 5 Return
    keys Left Left Left Left Left Left Left Left Up shift+Down
    shot 07-selected.png
    # 出荷登録, the first button at the bottom left.
    click_from_bottom_left "$list" 60 49

    result=$(wait_for "^情報\$")
    shot 08-result.png
    # One shipment-information record and one delivery record per customer,
    # each of its layout and CR LF: C001 2G and 2000 bytes, C002 2F and
    # 1000 bytes.
    [ "$(size "$edi/C001/SHPINF.TXT")" = 1440 ] || fail "C001 shipment information: $(size "$edi/C001/SHPINF.TXT") bytes"
    [ "$(size "$edi/C001/NOHIN.TXT")" = 2002 ] || fail "C001 delivery information: $(size "$edi/C001/NOHIN.TXT") bytes"
    [ "$(size "$edi/C002/SHPINF.TXT")" = 1380 ] || fail "C002 shipment information: $(size "$edi/C002/SHPINF.TXT") bytes"
    [ "$(size "$edi/C002/NOHIN.TXT")" = 1002 ] || fail "C002 delivery information: $(size "$edi/C002/NOHIN.TXT") bytes"
    # The quantities: 25 typed in the grid, 45 from the detail screen (three
    # decimals, zero-padded), each under its own delivery key.
    grep -q "NK260003-05" "$edi/C001/NOHIN.TXT" && grep -q "000000025000" "$edi/C001/NOHIN.TXT" ||
        fail "C001 delivery information is not row 1 shipped with 25"
    grep -q "NK260006-10" "$edi/C002/NOHIN.TXT" && grep -q "000000045000" "$edi/C002/NOHIN.TXT" ||
        fail "C002 delivery information is not row 2 shipped with 45"
    xdotool windowfocus --sync "$result"
    keys Return
    wait_gone "^情報\$"

    # The list read again: both rows gone, the remainder of C002 first.
    shot 09-list-after.png
    # A second 出荷登録 right after the run: no row of the list read again
    # is chosen, so "追加、変更されたもの、出荷選択されたものはありません"
    # (注意) and nothing is written.
    press_again_writes_nothing "$demo" 09-list-second-press.png 出荷登録 click_from_bottom_left "$list" 50 49
    click_from_corner "$list" 49 49
    wait_gone "出荷対象一覧"
    search=$(wait_for "出荷検索条件入力")
    shot 10-search-again.png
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
' sh "$DEMO" "$OUT" "$RUNTIME"

# The hand-over at the end: both delivery files joined into NOUHIN.DAT in
# the program folder and deleted, the form program started once with it.
fail() { echo "entry-road: $*" >&2; exit 1; }
for c in C001 C002; do
    [ ! -e "$DEMO/edi/$c/NOHIN.TXT" ] || fail "$c's delivery file was not handed over"
done
[ -f "$DEMO/NOUHIN.DAT" ] || fail "no merged delivery file"
[ "$(wc -c < "$DEMO/NOUHIN.DAT" | tr -d ' ')" = 3004 ] || fail "the merged delivery file is not the two records"
[ "$(wc -l < "$DEMO/nohinform.log" | tr -d ' ')" = 1 ] || fail "the form program did not run exactly once"
grep -q "$DEMO/NOUHIN.DAT	3004" "$DEMO/nohinform.log" || fail "the form program was not given the merged file"
echo "Road done. Screenshots: $OUT/01-search.png ... $OUT/10-search-again.png; installation: $DEMO"
