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
# A word the shell reads back as it is (a blank or a quote in the path).
shell_word() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
if [ ! -x "$BUILD_DIR/bin/$PROGRAM" ]; then
    echo "The demo installation is ready in $PWD/demo, but $BUILD_DIR/bin/$PROGRAM has not been built." >&2
    case "$BUILD_DIR" in /*) bin=$BUILD_DIR/bin ;; *) bin=$PWD/$BUILD_DIR/bin ;; esac
    echo "Once it exists, start it with:" \
        "QV_SYSTEM_DIR=$(shell_word "$PWD/demo") $(shell_word "$bin/$PROGRAM")" >&2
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
# From a desktop session the program shows itself.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec env QV_SYSTEM_DIR="$PWD/demo" "$BUILD_DIR/bin/$PROGRAM"
fi
# Without one it still starts, on a private virtual display (nothing listens
# on the network) that no one sees, and runs until it is ended. Ctrl-C, a
# kill of this script or a closed terminal ends the program; xvfb-run then
# takes its display down. xvfb-run is kept from a closed terminal's hang-up
# for that: dying of it, it would leave its display running.
echo "No display found: $PROGRAM runs on a virtual display (xvfb-run) that no one can see." >&2
echo "It runs until you press Ctrl-C here (or kill $$), which ends $PROGRAM and its display." >&2
echo "To see and use it, run this command from a desktop session (DISPLAY set)." >&2
pidfile=$(mktemp)
trap 'rm -f "$pidfile"' EXIT
(
    trap '' HUP
    exec env QV_SYSTEM_DIR="$PWD/demo" xvfb-run -a sh -c 'echo $$ >"$0"; exec "$1"' "$pidfile" "$BUILD_DIR/bin/$PROGRAM"
) &
runner=$!
end_program() {
    # Its id comes once the display is up.
    i=0
    while [ ! -s "$pidfile" ] && [ $i -lt 100 ] && kill -0 "$runner" 2>/dev/null; do
        sleep 0.1
        i=$((i + 1))
    done
    kill "$(cat "$pidfile")" 2>/dev/null || true
}
trap end_program HUP INT TERM
status=0
while kill -0 "$runner" 2>/dev/null; do
    status=0
    wait "$runner" || status=$?
done
exit "$status"
