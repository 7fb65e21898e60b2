# Shared by the tmux tests of the full-screen programs (sourced): a private
# directory $DIR and a tmux session $SESSION that go when the test ends,
# and helpers to read the screen and send keys.
#   fail TEXT       ends the test with TEXT and the screen
#   screen          prints the screen
#   wait_for TEXT   waits until TEXT is on the screen
#   wait_gone TEXT  waits until TEXT is no longer on the screen
#   keys KEY...     tmux send-keys to the session
# Every wait is for something to happen, never for a fixed time, and gives
# up only after TW_E2E_WAIT seconds (default 30), so that a loaded machine
# makes the test slower, not red.
if ! command -v tmux >/dev/null; then
  echo "tmux is not installed"
  exit 1
fi
DIR=$(mktemp -d)
SESSION="${TMUX_TEST_NAME:-tw}_$$"
cleanup() {
  tmux kill-session -t "$SESSION" 2>/dev/null
  rm -rf "$DIR"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1"
  tmux capture-pane -p -t "$SESSION" 2>/dev/null
  exit 1
}
screen() { tmux capture-pane -p -t "$SESSION"; }
# until_true COMMAND...: true as soon as the command succeeds, false when it has
# not within TW_E2E_WAIT seconds.
until_true() {
  local deadline=$((SECONDS + ${TW_E2E_WAIT:-30}))
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
on_screen() { screen | grep -qF -- "$1"; }
off_screen() { ! on_screen "$1"; }
wait_for() { until_true on_screen "$1" || fail "not on the screen: $1"; }
wait_gone() { until_true off_screen "$1" || fail "still on the screen: $1"; }
keys() { tmux send-keys -t "$SESSION" "$@"; }
# start COMMAND: runs the command line in $DIR in a 90 x 30 session; its
# standard error goes to $DIR/stderr and its exit code to $DIR/exit.
start() {
  tmux new-session -d -s "$SESSION" -x 90 -y 30 \
    "cd '$DIR' && $1 2>'$DIR/stderr'; echo \$? > '$DIR/exit'; sleep 30"
}
# wait_exit: waits until the command ended, which it must have done with 0.
wait_exit() {
  until_true test -f "$DIR/exit" || fail "the program did not end"
  [ "$(cat "$DIR/exit")" = 0 ] || fail "exit code $(cat "$DIR/exit")"
}
