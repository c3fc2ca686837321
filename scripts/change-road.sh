#!/bin/sh
# The main road of the change program QV030104, driven as a user would on a
# virtual X display (Xvfb, xdotool):
#
#   1. a fresh demo installation in OUTDIR/demo, with QV030104 copied into
#      it (so the merged delivery file of the hand-over lands there too);
#   2. the search screen, the customer condition emptied, 一 覧: the shipped
#      lines of every customer;
#   3. row 11 shown on 出荷入力 (詳　細) and left with Esc; row 1 (customer
#      C001, shipment information "2G") left 取消; row 2 (customer C002,
#      shipment information "2F", delivery information "9990") switched to
#      変更 in the drop-down that Alt+Down opens on 処理, and its 出荷数 changed
#      from 100 to 60;
#   4. both rows selected, 確　定: row 1 cancelled (with the instruction of
#      its line), row 2 cancelled and shipped again with 60;
#   5. the result box read and closed; 確　定 pressed again right away:
#      nothing is chosen in the list read again, so message 22 and nothing
#      written;
#   6. 戻　る, 戻　る: the program ends and hands the delivery file to the
#      form-program stand-in.
#
#   sh scripts/change-road.sh OUTDIR
#
# Leaves in OUTDIR the screenshots 01-search.png to 06-search-again.png and
# the installation with its EDI files, the merged NOUHIN.DAT and
# nohinform.log. Exits 0 only when every step was seen to happen: each
# screen and box appeared, each file and table holds what the step writes.
# Builds bin/qvdemo and bin/QV030104 in $BUILD_DIR (default build) first.
set -eu
cd "$(dirname "$0")/.."
. scripts/lib/utf8-locale.sh
. scripts/lib/road-setup.sh
road_setup change-road QV030104 "$@"

xvfb-run -a -s "-screen 0 1400x1000x24" sh -eu -c '
    demo=$1 out=$2 runtime=$3
    road=change-road
    . "$XDRIVE"

    QV_SYSTEM_DIR="$demo" XDG_RUNTIME_DIR="$runtime" "$demo/QV030104" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT

    # The search screen opens with the default customer C001; its code box
    # is the fourth control (after the tab strip and the two dates).
    search=$(wait_for "出荷検索条件入力")
    shot 01-search.png
    xdotool windowfocus --sync "$search"
    keys Tab Tab Tab ctrl+a BackSpace
    # Back to the tab strip and on, wrapping, to 戻　る and 一 覧.
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
    wait_gone "出荷検索条件入力"

    list=$(wait_for "変更/取消対象")
    shot 02-list.png
    # The grid has the focus on row 1, column 1. Row 11 (order 260002 of
    # C001, 納入№ 26000201) shown on 出荷入力 with 詳　細, the left one of
    # the three buttons at the bottom right; Esc leaves it.
    xdotool windowfocus --sync "$list"
    keys Down Down Down Down Down Down Down Down Down Down
    click_from_corner "$list" 223 49
    detail=$(wait_for "^出荷入力\$")
    shot 02-detail.png
    xdotool windowfocus --sync "$detail"
    keys Escape
    wait_gone "^出荷入力\$"
    list=$(wait_for "変更/取消対象")
    # Row 2 (the first order of C002): right along its visible columns to
    # 処理, Alt+Down opens its drop-down, Down and Enter choose 変更,
    # which unlocks 出荷日, 着荷日 and 出荷数.
    xdotool windowfocus --sync "$list"
    keys Up Up Up Up Up Up Up Up Up Right Right Right Right Right Right Right Right alt+Down
    shot 03-choice.png
    keys Down Return
    # One column left is 出荷数: typing replaces it, Enter commits it.
    keys Left 6 0 Return
    sleep 0.5
    # Row 1 (the first order of C001) stays 取消; rows 1 and 2 selected.
    keys Up Up shift+Down
    shot 03-edited.png
    # 確　定 is the middle one of the three buttons at the bottom right.
    click_from_corner "$list" 139 49

    result=$(wait_for "^情報\$")
    shot 04-result.png
    edi=$demo/edi
    # C001: one cancellation record ("0704" 2G, 1438 bytes and CR LF).
    [ "$(size "$edi/C001/SHPINF.TXT")" = 1440 ] || fail "C001 shipment information: $(size "$edi/C001/SHPINF.TXT") bytes"
    [ "$(size "$edi/C001/NOHIN.TXT")" = 0 ] || fail "C001 delivery information written"
    # C002: the cancellation and the new shipment ("0704" 2F, 1378 bytes
    # and CR LF each) and one delivery record ("9990", 1000 bytes and CR LF).
    [ "$(size "$edi/C002/SHPINF.TXT")" = 2760 ] || fail "C002 shipment information: $(size "$edi/C002/SHPINF.TXT") bytes"
    [ "$(size "$edi/C002/NOHIN.TXT")" = 1002 ] || fail "C002 delivery information: $(size "$edi/C002/NOHIN.TXT") bytes"
    # Its quantity field: 60 with three decimals, zero-padded.
    grep -q "NK260004-06+01003" "$edi/C002/NOHIN.TXT" && grep -q "000000060000" "$edi/C002/NOHIN.TXT" ||
        fail "C002 delivery information is not the line shipped again with 60"
    # The instruction of C001'"'"'s line cancelled in the warehouse file (742
    # bytes and CR LF).
    [ "$(size "$edi/warehouse/SHIJI.TXT")" = 744 ] || fail "instruction file: $(size "$edi/warehouse/SHIJI.TXT") bytes"
    xdotool windowfocus --sync "$result"
    keys Return
    wait_gone "^情報\$"

    # The list read again: C001 row gone, C002 row shipped again with 60.
    shot 05-list-after.png
    # A second 確　定 right after the run: no row of the list read again is
    # chosen, so message 22 (注意) and nothing is written.
    press_again_writes_nothing "$demo" 05-list-second-press.png 確　定 click_from_corner "$list" 139 49
    click_from_corner "$list" 49 49
    wait_gone "変更/取消対象"
    search=$(wait_for "出荷検索条件入力")
    shot 06-search-again.png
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

# The hand-over at the end: C002's delivery file joined into NOUHIN.DAT in
# the program folder and deleted, the form program started once with it.
fail() { echo "change-road: $*" >&2; exit 1; }
[ ! -e "$DEMO/edi/C002/NOHIN.TXT" ] || fail "C002's delivery file was not handed over"
[ -f "$DEMO/NOUHIN.DAT" ] || fail "no merged delivery file"
[ "$(wc -c < "$DEMO/NOUHIN.DAT" | tr -d ' ')" = 1002 ] || fail "the merged delivery file is not the one record"
[ "$(wc -l < "$DEMO/nohinform.log" | tr -d ' ')" = 1 ] || fail "the form program did not run exactly once"
grep -q "$DEMO/NOUHIN.DAT	1002" "$DEMO/nohinform.log" || fail "the form program was not given the merged file"
echo "Road done. Screenshots: $OUT/01-search.png ... $OUT/06-search-again.png; installation: $DEMO"
