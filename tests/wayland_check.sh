#!/usr/bin/env bash
# Runs the window test given as $1 under a headless weston (its own socket and
# runtime folder), on Qt's wayland platform. Says "Skipped:" and succeeds
# where weston or Qt's wayland platform plugin (qt6-wayland) is missing.
set -u
test_program=$1
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if ! command -v weston >/dev/null; then
    echo "Skipped: weston is not installed (Debian package weston)"
    exit 0
fi
if ! ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1; then
    echo "Skipped: Qt's wayland platform is not installed (Debian package qt6-wayland)"
    exit 0
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=pagelift-test-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman \
    --socket="$socket" --width=1024 --height=768 --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
cleanup() {
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not start:"
    cat "$runtime/weston.log"
    exit 1
fi
# In a sanitizer build: the compositor's client library and the graphics
# driver it loads keep what they allocate until the process ends; the
# window's own leaks are looked for by the tests on the offscreen platform.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$test_program"
