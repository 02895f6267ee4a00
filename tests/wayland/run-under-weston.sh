#!/usr/bin/env bash
# Runs a window test program as a client of a Weston compositor of its own:
# Weston's x11 back end draws into the X display the tests run on and gives
# the compositor a seat; the client gets no DISPLAY, so it can only talk
# Wayland. Fails when the client fails, when it never showed a window on the
# compositor, or when the toolkit opened its debug-alert window (read from
# the client's own protocol log).
#   run-under-weston.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  echo "run-under-weston.sh: needs an X display for Weston's x11 back end" >&2
  exit 1
fi

runtime="$(mktemp -d)"
chmod 700 "$runtime"
socket="letterloom-$$"
weston_pid=""
client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --no-config --socket="$socket" \
  --width=1280 --height=1024 --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
  [ -S "$runtime/$socket" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    cat "$runtime/weston.log" >&2
    exit 1
  fi
  sleep 0.2
done
if [ ! -S "$runtime/$socket" ]; then
  echo "run-under-weston.sh: Weston did not start" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi

protocol="$runtime/client-protocol.log"
# The client's protocol log goes to its standard error, with its own
# messages; both are kept and the messages shown afterwards.
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" GDK_BACKEND=wayland \
  WAYLAND_DEBUG=client "$@" 2>"$protocol" &
client_pid=$!

# The toolkit's assertion dialog waits for an answer: it is looked for while
# the client runs, and ends the run at once.
alert='set_title("wxWidgets Debug Alert")'
status=0
while kill -0 "$client_pid" 2>/dev/null; do
  if grep -qF "$alert" "$protocol"; then
    echo "run-under-weston.sh: the toolkit opened its debug-alert window" >&2
    kill "$client_pid" 2>/dev/null || true
    status=1
    break
  fi
  sleep 0.5
done
wait "$client_pid" || status=$?
client_pid=""

grep -v '^\[[0-9. ]*\]' "$protocol" >&2 || true
if grep -qF "$alert" "$protocol"; then
  echo "run-under-weston.sh: the toolkit opened its debug-alert window" >&2
  status=1
fi
if ! grep -q 'xdg_toplevel@[0-9]*\.set_title' "$protocol"; then
  echo "run-under-weston.sh: the client never showed a window on the compositor" >&2
  status=1
fi
exit "$status"
