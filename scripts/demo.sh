#!/bin/sh
# Installs what is missing, builds, creates the demo installation in ./demo
# (unless it is there already) and starts the change and cancellation
# program QV030104 against it.
#
# The programs read PLOVAN.INI from their own folder first and otherwise
# from the system settings folder; QV_SYSTEM_DIR makes ./demo that folder.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -e demo/QVDB0010.MDB ]; then
    "$BUILD_DIR/bin/qvdemo" demo
fi
if [ ! -x "$BUILD_DIR/bin/QV030104" ]; then
    echo "The demo installation is ready in $PWD/demo, but $BUILD_DIR/bin/QV030104 has not been built." >&2
    echo "Once it exists, start it with: QV_SYSTEM_DIR=$PWD/demo $BUILD_DIR/bin/QV030104" >&2
    exit 1
fi
# Without a desktop the program still starts, on a private virtual display
# (nothing listens on the network); from a desktop session it shows itself.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: QV030104 runs on a virtual display (xvfb-run)." >&2
    echo "Run this command from a desktop session (DISPLAY set) to see and use it." >&2
    exec env QV_SYSTEM_DIR="$PWD/demo" xvfb-run -a "$BUILD_DIR/bin/QV030104"
fi
exec env QV_SYSTEM_DIR="$PWD/demo" "$BUILD_DIR/bin/QV030104"
