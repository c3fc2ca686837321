#!/bin/sh
# The print layer's output, to look at: the sample report and graph of
# build/bin/printsample written as PDFs (offscreen and on a virtual X
# display, QV_PRINT_DIR), their first pages as PNGs, and screenshots of the
# print preview of each on the virtual display.
#
#   sh scripts/print-sample.sh [OUTDIR]      (default: $BUILD_DIR/shots)
#
# Writes OUTDIR/pdf-offscreen/*.pdf, OUTDIR/pdf-xvfb/*.pdf,
# OUTDIR/report-page1.png, OUTDIR/graph-page1.png,
# OUTDIR/preview-report.png and OUTDIR/preview-graph.png. Builds
# bin/printsample in $BUILD_DIR (default build) first; needs xvfb-run,
# xdotool, ImageMagick's import and poppler-utils (scripts/install-deps.sh
# installs them).
set -eu
cd "$(dirname "$0")/.."
. scripts/lib/utf8-locale.sh
BUILD_DIR=${BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/shots}")
sh scripts/build.sh printsample
EXE=$(realpath "$BUILD_DIR/bin/printsample")
mkdir -p "$OUT"
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

rm -rf "$OUT/pdf-offscreen" "$OUT/pdf-xvfb"
QT_QPA_PLATFORM=offscreen QV_PRINT_DIR="$OUT/pdf-offscreen" "$EXE"
xvfb-run -a -s "-screen 0 1400x1000x24" env QT_QPA_PLATFORM=xcb QV_PRINT_DIR="$OUT/pdf-xvfb" "$EXE"
for kind in 出荷遅延一覧表:report 月度別出荷グラフ:graph; do
    pdf=$(ls "$OUT"/pdf-xvfb/*"${kind%%:*}"*.pdf | head -1)
    pdftoppm -png -r 100 -f 1 -l 1 -singlefile "$pdf" "$OUT/${kind#*:}-page1"
done

# The preview of each job: wait for its window, take the screen, close it.
xvfb-run -a -s "-screen 0 1400x1000x24" sh -eu -c '
    exe=$1 out=$2
    QT_QPA_PLATFORM=xcb "$exe" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    shoot() {
        i=0
        until xdotool search --name "^$1\$" >/dev/null 2>&1; do
            i=$((i + 1))
            if [ $i -gt 100 ]; then echo "no window \"$1\"" >&2; exit 1; fi
            sleep 0.2
        done
        sleep 2
        import -window root "$out/$2"
        win=$(xdotool search --name "^$1\$" | head -1)
        xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
        xdotool key --clearmodifiers Escape
    }
    shoot "出荷遅延一覧表" preview-report.png
    shoot "月度別出荷グラフ" preview-graph.png
    wait $pid
' sh "$EXE" "$OUT"
echo "Written to $OUT: pdf-offscreen/ pdf-xvfb/ report-page1.png graph-page1.png preview-report.png preview-graph.png"
