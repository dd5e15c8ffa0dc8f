#!/usr/bin/env bash
# scripts/setup-deps as a newcomer without root runs it, against stand-ins
# for id, sudo (which, as Debian's does, starts the command with a clean
# environment), dpkg-query (nothing installed) and apt-get (which records
# what it was asked and the frontend debconf would use); then whether the
# configured build found every package Qt looks for.
#   setup_deps_check.bash <scripts/setup-deps> <build's CMakeCache.txt>
set -u
script=$1
cache=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
echo 1000
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
exec env -i PATH="$PATH" SETUP_LOG="$SETUP_LOG" "$@"
EOF
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} apt-get $*" >>"$SETUP_LOG"
EOF
chmod +x "$work/bin/"*

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

export SETUP_LOG=$work/apt.log
if ! PATH="$work/bin:$PATH" bash "$script" >"$work/out" 2>&1; then
    fail "setup-deps failed:"
    cat "$work/out"
fi
install=$(grep ' apt-get install ' "$SETUP_LOG")
if [ -z "$install" ]; then
    fail "setup-deps did not run apt-get install"
elif ! grep -q '^DEBIAN_FRONTEND=noninteractive ' <<<"$install"; then
    fail "apt-get install runs without DEBIAN_FRONTEND=noninteractive through sudo: $install"
fi

# Qt's CMake packages look for XKB beside Qt itself; one it does not find
# is a warning at every configure.
for variable in XKB_LIBRARY XKB_INCLUDE_DIR; do
    if grep -q "^$variable:[A-Z]*=.*NOTFOUND" "$cache"; then
        fail "the build did not find $variable (setup-deps installs none of it)"
    fi
done

[ "$failed" -eq 0 ] && echo "setup-deps: in order"
exit "$failed"
