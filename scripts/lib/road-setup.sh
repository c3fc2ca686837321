# The start every road script shares, sourced from the repository's root:
#
#   road_setup NAME PROGRAM "$@"
#
# takes OUTDIR from the arguments, builds qvdemo and PROGRAM
# (scripts/build.sh), makes a fresh demo installation in
# OUTDIR/demo with PROGRAM copied into it (so the merged delivery file of
# the hand-over lands there too) and sets OUT, DEMO, RUNTIME (a private
# XDG_RUNTIME_DIR, removed at exit) and XDRIVE (the window-driving
# helpers, exported for the xvfb-run shell). Uses $BUILD_DIR (default
# build).
road_setup() {
    road_name=$1 road_program=$2
    shift 2
    BUILD_DIR=${BUILD_DIR:-build}
    if [ $# -ne 1 ]; then
        echo "usage: sh scripts/$road_name.sh OUTDIR" >&2
        exit 2
    fi
    OUT=$(realpath -m "$1")
    DEMO="$OUT/demo"
    if [ -e "$DEMO" ]; then
        echo "$DEMO exists already; give an OUTDIR without a demo installation" >&2
        exit 1
    fi
    sh scripts/build.sh qvdemo "$road_program"
    mkdir -p "$OUT"
    RUNTIME=$(mktemp -d)
    trap 'rm -rf "$RUNTIME"' EXIT
    QV_SYSTEM_DIR="$DEMO" "$BUILD_DIR/bin/qvdemo" "$DEMO" >/dev/null
    cp "$BUILD_DIR/bin/$road_program" "$DEMO/$road_program"
    XDRIVE="$PWD/scripts/lib/xdrive.sh"
    export XDRIVE
}
