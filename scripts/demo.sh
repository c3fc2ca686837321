#!/bin/sh
# Installs what is missing, builds the demo-data command qvdemo and the one
# program asked for (not the tests and benchmarks: scripts/test.sh builds
# everything), creates the demo installation in ./demo (unless it is there
# already) and starts the program against it: the change and cancellation
# program QV030104 unless another is named.
#
#   sh scripts/demo.sh [PROGRAM]     PROGRAM: QV030104 (default), QV030102,
#                                    QV030601 or QV030201
#
# The four programs share ./demo: whatever one run changed in its database
# and EDI files, the next run of any program finds. Remove ./demo to start
# afresh. The programs read PLOVAN.INI from their own folder first and
# otherwise from the system settings folder; QV_SYSTEM_DIR makes ./demo that
# folder. The merged delivery file (NOUHIN.DAT) of the hand-over at a
# program's end lands in the program's own folder, $BUILD_DIR/bin.
set -eu
cd "$(dirname "$0")/.."
PROGRAM=${1:-QV030104}
case "$PROGRAM" in
    QV030104|QV030102|QV030601|QV030201) ;;
    *) echo "usage: sh scripts/demo.sh [QV030104|QV030102|QV030601|QV030201]" >&2; exit 2 ;;
esac
sh scripts/install-deps.sh
sh scripts/build.sh qvdemo "$PROGRAM"
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -e demo/QVDB0010.MDB ]; then
    "$BUILD_DIR/bin/qvdemo" demo
fi
if [ ! -x "$BUILD_DIR/bin/$PROGRAM" ]; then
    echo "The demo installation is ready in $PWD/demo, but $BUILD_DIR/bin/$PROGRAM has not been built." >&2
    echo "Once it exists, start it with: QV_SYSTEM_DIR=$PWD/demo $BUILD_DIR/bin/$PROGRAM" >&2
    exit 1
fi
# Outside a desktop session there is no runtime folder: the demo's programs
# then share one of their own in ./demo (mode 0700), where the lock that
# keeps a second copy of a program from starting stays from run to run.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    [ -d demo/run ] || mkdir -m 700 demo/run
    XDG_RUNTIME_DIR="$PWD/demo/run"
    export XDG_RUNTIME_DIR
fi
# Without a desktop the program still starts, on a private virtual display
# (nothing listens on the network); from a desktop session it shows itself.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: $PROGRAM runs on a virtual display (xvfb-run)." >&2
    echo "Run this command from a desktop session (DISPLAY set) to see and use it." >&2
    exec env QV_SYSTEM_DIR="$PWD/demo" xvfb-run -a "$BUILD_DIR/bin/$PROGRAM"
fi
exec env QV_SYSTEM_DIR="$PWD/demo" "$BUILD_DIR/bin/$PROGRAM"
