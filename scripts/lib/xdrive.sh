# Helpers the road and screenshot scripts use to drive a program on a
# virtual X display with xdotool. Sourced inside the xvfb-run shell after
# setting $road (the script's name, for its error lines) and $out (the
# folder the screenshots go to).

fail() { echo "$road: $*" >&2; exit 1; }

# The first window whose name matches, once it has been up for a moment.
wait_for() {
    i=0
    until w=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$w" ]; do
        i=$((i + 1))
        [ $i -le 100 ] || fail "no window \"$1\""
        sleep 0.2
    done
    sleep 0.8
    echo "$w"
}

wait_gone() {
    i=0
    while xdotool search --name "$1" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -le 100 ] || fail "window \"$1\" stays"
        sleep 0.2
    done
    sleep 0.5
}

# A file's size in bytes, 0 for a missing file.
size() { if [ -f "$1" ]; then wc -c < "$1" | tr -d " "; else echo 0; fi; }

shot() { import -window root "$out/$1"; }

keys() { xdotool key --clearmodifiers --delay 120 "$@"; sleep 0.4; }

# Clicks a point of a window given from its top left, its bottom left or
# its bottom right corner.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }
click_from_bottom_left() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" "$2" $((HEIGHT - $3)) click 1
}
click_from_corner() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" $((WIDTH - $2)) $((HEIGHT - $3)) click 1
}

# A fingerprint of what a run may write in an installation: the database
# file and every EDI file, with their checksums.
written_state() { (cd "$1" && find QVDB0010.MDB edi -type f | LC_ALL=C sort | xargs cksum); }

# A run's button pressed again right after the run, by the click command
# that follows the first three arguments: the box that says nothing was
# chosen (titled 注意) comes and is shot and closed, and nothing of the
# installation DEMO was written.
#   press_again_writes_nothing DEMO SHOT.png BUTTON-NAME click_... ARGS
press_again_writes_nothing() {
    pa_demo=$1 pa_shot=$2 pa_button=$3
    shift 3
    pa_before=$(written_state "$pa_demo")
    "$@"
    pa_box=$(wait_for "^注意\$")
    shot "$pa_shot"
    xdotool windowfocus --sync "$pa_box"
    keys Return
    wait_gone "^注意\$"
    [ "$(written_state "$pa_demo")" = "$pa_before" ] || fail "the second $pa_button wrote to the database or an EDI file"
}
