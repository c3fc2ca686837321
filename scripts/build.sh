#!/bin/sh
# Configures and builds into ./build (or $BUILD_DIR): everything, or only the
# targets named and what they need.
#
#   sh scripts/build.sh [TARGET...]      e.g. sh scripts/build.sh qvdemo QV030102
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# The build lists the tests of each test program by starting it: without a
# session's runtime folder they get one of their own (mode 0700), so Qt
# does not warn.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$BUILD_DIR" -j"$(nproc)" --target "$@"
else
    cmake --build "$BUILD_DIR" -j"$(nproc)"
fi
