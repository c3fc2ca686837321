#!/bin/sh
# Installs what is missing, builds, creates the demo installation in ./demo
# (unless it is there already) and starts one program against it: the
# change and cancellation program QV030104 unless another is named.
#
#   sh scripts/demo.sh [PROGRAM]     PROGRAM: QV030104 (default), QV030102,
#                                    QV030601 or QV030201
#
# The programs read PLOVAN.INI from their own folder first and otherwise
# from the system settings folder; QV_SYSTEM_DIR makes ./demo that folder.
set -eu
cd "$(dirname "$0")/.."
PROGRAM=${1:-QV030104}
case "$PROGRAM" in
    QV030104|QV030102|QV030601|QV030201) ;;
    *) echo "usage: sh scripts/demo.sh [QV030104|QV030102|QV030601|QV030201]" >&2; exit 2 ;;
esac
sh scripts/install-deps.sh
sh scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -e demo/QVDB0010.MDB ]; then
    "$BUILD_DIR/bin/qvdemo" demo
fi
if [ ! -x "$BUILD_DIR/bin/$PROGRAM" ]; then
    echo "The demo installation is ready in $PWD/demo, but $BUILD_DIR/bin/$PROGRAM has not been built." >&2
    echo "Once it exists, start it with: QV_SYSTEM_DIR=$PWD/demo $BUILD_DIR/bin/$PROGRAM" >&2
    exit 1
fi
# Without a desktop the program still starts, on a private virtual display
# (nothing listens on the network); from a desktop session it shows itself.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: $PROGRAM runs on a virtual display (xvfb-run)." >&2
    echo "Run this command from a desktop session (DISPLAY set) to see and use it." >&2
    exec env QV_SYSTEM_DIR="$PWD/demo" xvfb-run -a "$BUILD_DIR/bin/$PROGRAM"
fi
exec env QV_SYSTEM_DIR="$PWD/demo" "$BUILD_DIR/bin/$PROGRAM"
