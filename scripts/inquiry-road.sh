#!/bin/sh
# The main road of the inquiry program QV030201, driven on a virtual X
# display (Xvfb) from a fresh demo installation, with screenshots.
#
#   BUILD_DIR=build sh scripts/inquiry-road.sh OUTDIR
#
# Builds bin/qvdemo and bin/QV030201 in $BUILD_DIR (default build), makes the
# demo installation in OUTDIR/demo (the demo of an earlier run there is
# replaced), starts the real QV030201 against it and goes:
#   1. the condition screen SC030020 as it opens      -> OUTDIR/sc030020-open.png
#   2. a ship-date range typed, a product picked      -> OUTDIR/sc030020-picker.png
#                                                      -> OUTDIR/sc030020-filled.png
#   3. 印 刷 with no report ticked: message 69         -> OUTDIR/sc030020-msg69.png
#   4. the ship-date From blanked, 表 示 on the picked product: the monthly
#      graph of the last twelve months                -> OUTDIR/sc030202-graph.png
#      its 印　刷 with QV_PRINT_DIR=OUTDIR/pdf: the product's graph of every
#      customer as a PDF, no box                       -> OUTDIR/pdf/graph-screen-<page>.png
#      閉じる back to the condition screen             -> OUTDIR/sc030020-back.png
#      the product emptied, 得意先合計を印刷: the question, OK, the closing box
#                                                      -> OUTDIR/sc030020-graph-ask.png
#                                                      -> OUTDIR/sc030020-graph-done.png
#      C001's products, one page each                  -> OUTDIR/pdf/graph-total-<page>.png
#      the customer emptied, 得意先毎に印刷: every customer's products
#                                                      -> OUTDIR/pdf/graph-customers-<page>.png
#      (the PDFs are OUTDIR/pdf/QV030201_月度別出荷グラフ_*.pdf; pages at 70 dpi
#      by pdftoppm); C001 typed back.
#   5. the To date and the product cleared, 一 覧: the status list of the
#      default customer C001, every mark it has, late lines red
#                                                      -> OUTDIR/sc030210-list.png
#      Enter on the second line: its read-only view      -> OUTDIR/sc030310-view.png
#      戻 る back to the list, 戻 る back to the condition screen
#   6. the customer's product code typed ("H001-1"), 一 覧: only that
#      product's lines                                  -> OUTDIR/sc030210-product.png
#      戻 る back to the condition screen
#   7. every condition emptied, the three reports ticked, 印 刷: with
#      QV_PRINT_DIR=OUTDIR/pdf the three list reports of every customer
#      become PDFs                                     -> OUTDIR/sc030020-reports.png
#                                                      -> OUTDIR/pdf/QV030201_<title>_*.pdf
#      and their pages PNGs (pdftoppm, 70 dpi)         -> OUTDIR/pdf/<report>-<page>.png
#   8. 戻 る: the program ends by itself with exit code 0.
#   Every PDF is read back with pdftotext: the customer codes and names,
#   product codes and names, order and key numbers, quantities, amounts and
#   titles it prints (worked out from the demo data) must come back exactly,
#   with no CJK radical (U+2E80-U+2FDF) or replacement character in place
#   of an ideograph.
#   9. The program again, without QV_PRINT_DIR: the three reports of the
#      customer C004 ticked, 印 刷, each report's preview in turn
#                                                      -> OUTDIR/preview-delay.png
#                                                      -> OUTDIR/preview-schedule.png
#                                                      -> OUTDIR/preview-shipped.png
#      each closed with Esc, then 戻 る.
# Needs xvfb-run, xdotool, ImageMagick's import and poppler-utils
# (scripts/install-deps.sh).
set -eu

if [ "${INQUIRY_ROAD_INSIDE:-}" != 1 ]; then
    [ $# -ge 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
    OUT=$(realpath -m "$1")   # from where the caller stands
    cd "$(dirname "$0")/.."
    . scripts/lib/utf8-locale.sh
    BUILD_DIR=${BUILD_DIR:-build}
    sh scripts/build.sh qvdemo QV030201
    mkdir -p "$OUT"
    # The PDFs of an earlier run; nothing else in OUTDIR/pdf is touched.
    rm -f "$OUT"/pdf/QV030201_*.pdf "$OUT"/pdf/graph-*.png "$OUT"/pdf/delay-*.png "$OUT"/pdf/schedule-*.png "$OUT"/pdf/shipped-*.png
    # Only a demo installation of an earlier run (it holds the form
    # program's stand-in) is replaced; any other folder there is left alone.
    if [ -e "$OUT/demo" ]; then
        [ -f "$OUT/demo/nohinform.sh" ] || { echo "$OUT/demo exists and is no demo installation" >&2; exit 1; }
        rm -rf "$OUT/demo"
    fi
    "$BUILD_DIR/bin/qvdemo" "$OUT/demo" >/dev/null
    RUN=$(mktemp -d)   # a lock folder of its own: runs side by side never refuse each other
    trap 'rm -rf "$RUN"' EXIT
    INQUIRY_ROAD_INSIDE=1 OUT=$OUT EXE=$(realpath "$BUILD_DIR/bin/QV030201") RUN=$RUN \
        xvfb-run -a -s "-screen 0 1400x1000x24" sh scripts/inquiry-road.sh
    exit $?
fi

# ---- on the virtual display ---------------------------------------------------

export QV_SYSTEM_DIR="$OUT/demo" XDG_RUNTIME_DIR="$RUN"
QV_PRINT_DIR="$OUT/pdf" "$EXE" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

fail() { echo "inquiry road: $*" >&2; exit 1; }

# Waits until a window of that title is shown, then lets it settle.
wait_for() {
    i=0
    until xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -le 100 ] || fail "no window \"$1\""
        kill -0 $pid 2>/dev/null || fail "QV030201 ended while waiting for \"$1\""
        sleep 0.2
    done
    sleep 1
}
# Waits until no window of that title is shown any more.
wait_gone() {
    i=0
    while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -le 100 ] || fail "window \"$1\" stays open"
        sleep 0.2
    done
    sleep 0.5
}
# Gives the keyboard to the window of that title.
focus() {
    win=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
}
keys() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.5; }
# Waits for a box of that title other than the window given, and prints
# its id (a question and the box after it share the title 月度別出荷グラフ).
wait_box() {
    i=0
    while :; do
        for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            [ "$w" = "${2:-}" ] || { sleep 1; echo "$w"; return; }
        done
        i=$((i + 1))
        [ $i -le 100 ] || fail "no box \"$1\""
        kill -0 $pid 2>/dev/null || fail "QV030201 ended while waiting for \"$1\""
        sleep 0.2
    done
}
# Waits until the n-th graph PDF of the run is written, then renders its
# pages as NAME-<page>.png beside it.
graph_pdf() {
    i=0
    until [ "$(ls "$OUT"/pdf/QV030201_月度別出荷グラフ_*.pdf 2>/dev/null | wc -l)" -ge "$2" ]; do
        i=$((i + 1))
        [ $i -le 150 ] || fail "graph PDF $2 was not written"
        kill -0 $pid 2>/dev/null || fail "QV030201 ended while printing"
        sleep 0.2
    done
    sleep 0.5
    pdf=$(ls -t "$OUT"/pdf/QV030201_月度別出荷グラフ_*.pdf | head -1)
    echo "  $pdf ($(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') pages)"
    pdftoppm -png -r 70 "$pdf" "$OUT/pdf/$1"
}
# The text a search or a copy in the PDF finds: each value given must come
# back exactly, and no CJK radical or replacement character may stand in
# for an ideograph.
pdf_reads() {
    file=$1
    shift
    text=$(pdftotext -enc UTF-8 "$file" -) || fail "pdftotext cannot read $file"
    if printf '%s' "$text" | LC_ALL=C.UTF-8 grep -qP '[\x{2E80}-\x{2FDF}\x{FFFD}]'; then
        fail "$file: radicals or replacement characters in its text"
    fi
    for want in "$@"; do
        printf '%s\n' "$text" | grep -qF -- "$want" || fail "$file does not read back \"$want\""
    done
    echo "  $file reads back its $# values"
}
typed() { xdotool type --delay 60 "$1"; sleep 0.3; }
shot() { import -window root "$OUT/$1.png"; echo "  $OUT/$1.png"; }

SC030020="出荷状況検索条件入力"
PICKER="商品マスタメンテ"
SC030202="月度別出荷グラフ"

echo "Screenshots:"
# 1. The screen opens with the company's default customer (C001) and its
#    name; 得意先毎に印刷 is off while a customer is chosen.
wait_for "$SC030020"
shot sc030020-open

# 2. Focus order: tab strip, From, To, customer, 参照, order, key, product,
#    参照 of the product. A ship-date range, then the product picker from
#    the prefix "SP-CN" and its one product confirmed.
focus "$SC030020"
keys Tab
typed 240401
keys Tab
typed 240430
keys Tab Tab Tab Tab Tab
typed SP-CN
keys Tab space
wait_for "$PICKER"
shot sc030020-picker
# The picker opens on the one product the prefix found; a double click on
# that row confirms it (Tab only walks the list's cells).
picker=$(xdotool search --onlyvisible --name "^$PICKER\$" | head -1)
xdotool mousemove --window "$picker" 88 67 click --repeat 2 --delay 80 1
wait_gone "$PICKER"
shot sc030020-filled

# 3. 印 刷 with no report ticked (the focus is on the product 参照; on
#    through the graph buttons and the three check boxes to 印 刷).
focus "$SC030020"
keys Tab Tab Tab Tab Tab Tab Return
wait_for "注意"
shot sc030020-msg69
focus "注意"
keys Return
wait_gone "注意"

# 4. The graph ends with the current month when the ship-date From is
#    blank: from 印 刷 on through 一 覧, 戻 る and the tab strip to From,
#    which is emptied; then on through To, the customer, its 参照, order,
#    key, product, its 参照 and 得意先合計を印刷 (得意先毎に印刷 is off)
#    to 表 示.
focus "$SC030020"
keys Tab Tab Tab Tab ctrl+a BackSpace
keys Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
wait_for "$SC030202"
shot sc030202-graph
# 印　刷 prints the product's graph, the customers summed, with no box of
# its own: the focus is on 閉じる, Shift+Tab goes to 印　刷.
focus "$SC030202"
keys shift+Tab Return
graph_pdf graph-screen 1
# C001's connector: 100 shipped on time and 10 on a substitute slip.
pdf_reads "$pdf" 月度別出荷グラフ C001 青葉電子工業株式会社 SP-CN10P-01 コネクタ１０極 110 1/1 東和精機株式会社
# 閉じる is the default button.
focus "$SC030202"
keys Tab Return
wait_gone "$SC030202"
wait_for "$SC030020"
shot sc030020-back

# The graph print buttons: the condition screen opens afresh with the
# focus on the tab strip. The product emptied (every product), then on
# through its 参照 to 得意先合計を印刷 (得意先毎に印刷 is off while C001 is
# chosen): the question of the last twelve months, OK, the closing box.
focus "$SC030020"
keys Tab Tab Tab Tab Tab Tab Tab ctrl+a BackSpace
keys Tab Tab Return
ask=$(wait_box "$SC030202")
shot sc030020-graph-ask
xdotool windowactivate --sync "$ask" 2>/dev/null || true
keys Return
graph_pdf graph-total 2
# and its relay: 80 shipped, 5 returned.
pdf_reads "$pdf" 月度別出荷グラフ C001 青葉電子工業株式会社 SP-CN10P-01 110 1/2 SP-RL24V-02 リレー２４Ｖ 75 2/2
done_box=$(wait_box "$SC030202" "$ask")
shot sc030020-graph-done
xdotool windowactivate --sync "$done_box" 2>/dev/null || true
keys Return
# The customer emptied (leaving it turns 得意先毎に印刷 on): back from
# 得意先合計を印刷 through the product's 参照, product, key and order, the
# customer's 参照 to the customer box; then on to 得意先毎に印刷.
focus "$SC030020"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a BackSpace
keys Tab Tab Tab Tab Tab Tab Return
ask=$(wait_box "$SC030202")
xdotool windowactivate --sync "$ask" 2>/dev/null || true
keys Return
graph_pdf graph-customers 3
pdf_reads "$pdf" 月度別出荷グラフ C001 C002 港南機械株式会社 C003 白樺精工株式会社 SP-RL24V-02 リレー２４Ｖ
done_box=$(wait_box "$SC030202" "$ask")
xdotool windowactivate --sync "$done_box" 2>/dev/null || true
keys Return
# C001 back in the customer box and the focus on the tab strip, as the
# screen opens: from 得意先毎に印刷 back to the customer box, then on back
# through To and From.
focus "$SC030020"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
typed C001
keys shift+Tab shift+Tab shift+Tab

# 5. The status list of C001 with no other condition. The condition screen
#    opens afresh with the focus on the tab strip; From and To, then the
#    product are emptied from their end (the date boxes take no other key),
#    then on to 一 覧.
SC030210="出荷状況一覧"
focus "$SC030020"
keys Tab
keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
keys Tab End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
keys Tab Tab Tab Tab Tab
keys End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
keys Tab Tab Tab Tab Tab Tab Tab Tab Return
wait_for "$SC030210"
shot sc030210-list
# Enter on the second line (shipped late) opens it read-only; 戻 る, the
# view's default button, brings the list back as it was.
SC030310="出荷照会"
focus "$SC030210"
keys Down Return
wait_for "$SC030310"
shot sc030310-view
focus "$SC030310"
keys Return
wait_gone "$SC030310"
# 戻 る: from the list, Tab leaves the grid for 詳 細, 印 刷, 戻 る.
focus "$SC030210"
keys Tab Tab Tab Return
wait_gone "$SC030210"

# 6. The product condition is a prefix of the customer's own code of the
#    line's product (H001-1001 for the connector of C001).
wait_for "$SC030020"
focus "$SC030020"
keys Tab Tab Tab Tab Tab Tab Tab
typed H001-1
keys Tab Tab Tab Tab Tab Tab Tab Tab Return
wait_for "$SC030210"
shot sc030210-product
focus "$SC030210"
keys Tab Tab Tab Return
wait_gone "$SC030210"

# 7. The list reports of every customer: the condition screen opens afresh
#    with the focus on the tab strip; the To date, the customer and the
#    product are emptied (leaving the customer box turns 得意先毎に印刷 on,
#    so it takes the focus on the way), the three report boxes ticked, then
#    印 刷. File mode writes each job as a PDF.
wait_for "$SC030020"
focus "$SC030020"
keys Tab Tab ctrl+a BackSpace
keys Tab ctrl+a BackSpace
keys Tab Tab Tab Tab ctrl+a BackSpace
keys Tab Tab Tab Tab Tab space Tab space Tab space
shot sc030020-reports
keys Tab Return
i=0
until [ "$(ls "$OUT"/pdf/QV030201_*.pdf 2>/dev/null | wc -l)" -ge 3 ]; do
    i=$((i + 1))
    [ $i -le 150 ] || fail "the three report PDFs were not written"
    kill -0 $pid 2>/dev/null || fail "QV030201 ended while printing"
    sleep 0.2
done
sleep 1
for kind in 出荷遅延一覧表:delay 出荷予定一覧表:schedule 出荷一覧表:shipped; do
    pdf=$(ls "$OUT"/pdf/QV030201_"${kind%%:*}"_*.pdf | head -1)
    echo "  $pdf ($(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') pages)"
    pdftoppm -png -r 70 "$pdf" "$OUT/pdf/${kind#*:}"
done
# C001's relay order PO-260002: 40 of 120 left, overdue, at 980 yen; C004's
# sensor orders 30 each at 2.45 dollars.
pdf_reads "$(ls "$OUT"/pdf/QV030201_出荷遅延一覧表_*.pdf | head -1)" 出荷遅延一覧表 C001 青葉電子工業株式会社 \
    SP-RL24V-02 PO-260002 NK260002-03 980 39,200 "（円 ）" C004 SP-SN5V-03 PO-260031 2.45 "（USD）" 73.5 東和精機株式会社
# C001's lines to ship: 40 and 80 of the relay order (delivery numbers
# 26000201, 26000202), 60 and 30 more: 210.
pdf_reads "$(ls "$OUT"/pdf/QV030201_出荷予定一覧表_*.pdf | head -1)" 出荷予定一覧表 C001 青葉電子工業株式会社 \
    PO-260002 26000201 26000202 NK260002-03 ﾎﾝｼｬｺｳｼﾞｮｳ ﾀﾞｲ2ｺｳｼﾞｮｳ 210
# C001's shipments: 100 at 125.5 (slip 1001), 10 at 125.5, 80 at 980 and 5
# returned: 12,550 + 1,255 + 78,400 - 4,900 = 87,305 yen.
pdf_reads "$(ls "$OUT"/pdf/QV030201_出荷一覧表_*.pdf | head -1)" 出荷一覧表 C001 青葉電子工業株式会社 \
    SP-CN10P-01 "ｺﾈｸﾀ 10ｷｮｸ" 1001 260001 PO-260001 NK260001-01 125.5 12,550 1,255 78,400 -4,900 87,305

# 8. 戻 る ends the program (the focus is on 印 刷; 一 覧, then 戻 る).
focus "$SC030020"
keys Tab Tab Return
wait_end() {
    i=0
    while kill -0 $pid 2>/dev/null; do
        i=$((i + 1))
        [ $i -le 50 ] || fail "QV030201 did not end after 戻 る"
        sleep 0.2
    done
    wait $pid || fail "QV030201 ended with exit code $?"
}
wait_end

# 9. On the desktop each report opens in the preview, one after the other:
#    the customer C004 (two pages a report, yen and dollars) typed over the
#    default one, then on through the boxes to the three report boxes
#    (得意先毎に印刷 stays off for a known customer), then 印 刷.
"$EXE" &
pid=$!
wait_for "$SC030020"
focus "$SC030020"
keys Tab Tab Tab ctrl+a BackSpace
typed C004
keys Tab Tab Tab Tab Tab Tab Tab Tab space Tab space Tab space Tab Return
for kind in 出荷遅延一覧表:delay 出荷予定一覧表:schedule 出荷一覧表:shipped; do
    wait_for "${kind%%:*}"
    sleep 1
    shot "preview-${kind#*:}"
    focus "${kind%%:*}"
    keys Escape
    wait_gone "${kind%%:*}"
done
wait_for "$SC030020"
focus "$SC030020"
keys Tab Tab Return
wait_end
trap - EXIT
echo "QV030201 ended with exit code 0."
