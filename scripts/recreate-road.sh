#!/bin/sh
# The main road of the re-creation program QV030601, driven as a user would
# on a virtual X display (Xvfb, xdotool):
#
#   1. a fresh demo installation in OUTDIR/demo, with QV030601 copied into
#      it (so the merged delivery file of the hand-over lands there too);
#   2. the search screen, the customer condition emptied, 一 覧: every
#      customer's shipped lines;
#   3. rows 1 and 2 selected (customers C001 and C002: shipment information
#      "2G" and "2F", delivery information "999G" and "9990"), 再作成, Yes;
#   4. the result box read and closed, 戻　る, 戻　る: the program ends and
#      hands the delivery files to the form-program stand-in.
#
#   sh scripts/recreate-road.sh OUTDIR
#
# Leaves in OUTDIR the screenshots 01-search.png to 06-list-after.png and
# the installation with its EDI files, the merged NOUHIN.DAT and
# nohinform.log. Exits 0 only when every step was seen to happen: each
# screen and box appeared, each file holds what the step writes.
# Builds bin/qvdemo and bin/QV030601 in $BUILD_DIR (default build) first.
set -eu
cd "$(dirname "$0")/.."
. scripts/lib/utf8-locale.sh
. scripts/lib/road-setup.sh
road_setup recreate-road QV030601 "$@"

xvfb-run -a -s "-screen 0 1400x1000x24" sh -eu -c '
    demo=$1 out=$2 runtime=$3
    road=recreate-road
    . "$XDRIVE"

    QV_SYSTEM_DIR="$demo" XDG_RUNTIME_DIR="$runtime" "$demo/QV030601" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT

    # The search screen opens with the default customer C001; its code box
    # is the fourth control (after the tab strip and the two dates).
    search=$(wait_for "出荷検索条件入力")
    shot 01-search.png
    xdotool windowfocus --sync "$search"
    xdotool key --clearmodifiers Tab Tab Tab ctrl+a BackSpace
    # Back to the tab strip and on, wrapping, to 戻　る and 一 覧.
    xdotool key --clearmodifiers shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
    wait_gone "出荷検索条件入力"

    list=$(wait_for "EIAJ出荷情報・標準納品書再作成対象一覧")
    shot 02-list.png
    # The list has the focus on row 1 of the grid: Shift+Down selects rows 1
    # and 2, the first order of C001 and of C002.
    xdotool windowfocus --sync "$list"
    xdotool key --clearmodifiers shift+Down
    sleep 0.5
    shot 03-selected.png
    # 再作成 is the middle one of the three buttons at the bottom right.
    click_from_corner "$list" 139 49

    question=$(wait_for "出荷・納品情報再作成")
    shot 04-question.png
    xdotool windowfocus --sync "$question"
    xdotool key --clearmodifiers y

    result=$(wait_for "^情報\$")
    shot 05-result.png
    edi=$demo/edi
    [ "$(size "$edi/C001/SHPINF.TXT")" = 1440 ] || fail "C001 shipment information: $(size "$edi/C001/SHPINF.TXT") bytes"
    [ "$(size "$edi/C001/NOHIN.TXT")" = 2002 ] || fail "C001 delivery information: $(size "$edi/C001/NOHIN.TXT") bytes"
    [ "$(size "$edi/C001/ODRMSG.TXT")" = 2002 ] || fail "C001 order-form message: $(size "$edi/C001/ODRMSG.TXT") bytes"
    [ "$(size "$edi/C002/SHPINF.TXT")" = 1380 ] || fail "C002 shipment information: $(size "$edi/C002/SHPINF.TXT") bytes"
    [ "$(size "$edi/C002/NOHIN.TXT")" = 1002 ] || fail "C002 delivery information: $(size "$edi/C002/NOHIN.TXT") bytes"
    xdotool windowfocus --sync "$result"
    xdotool key --clearmodifiers Return
    wait_gone "^情報\$"

    # The list stays with its rows and selection; the focus is back on
    # 再作成, Tab moves it to 戻　る and the space bar presses it (Enter on a
    # button of the list does nothing).
    shot 06-list-after.png
    xdotool windowfocus --sync "$list"
    xdotool key --clearmodifiers Tab space
    wait_gone "EIAJ出荷情報・標準納品書再作成対象一覧"
    search=$(wait_for "出荷検索条件入力")
    xdotool windowfocus --sync "$search"
    xdotool key --clearmodifiers shift+Tab space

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
fail() { echo "recreate-road: $*" >&2; exit 1; }
[ ! -e "$DEMO/edi/C001/NOHIN.TXT" ] || fail "C001's delivery file was not handed over"
[ ! -e "$DEMO/edi/C002/NOHIN.TXT" ] || fail "C002's delivery file was not handed over"
[ -f "$DEMO/NOUHIN.DAT" ] || fail "no merged delivery file"
[ "$(wc -c < "$DEMO/NOUHIN.DAT" | tr -d ' ')" = 3004 ] || fail "the merged delivery file is not the two records"
[ "$(wc -l < "$DEMO/nohinform.log" | tr -d ' ')" = 1 ] || fail "the form program did not run exactly once"
grep -q "$DEMO/NOUHIN.DAT	3004" "$DEMO/nohinform.log" || fail "the form program was not given the merged file"
echo "Road done. Screenshots: $OUT/01-search.png ... $OUT/06-list-after.png; installation: $DEMO"
