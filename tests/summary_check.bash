#!/usr/bin/env bash
# scripts/test-summary over a small CTest run of its own: a test program that
# skips (twice, for one reason), a test CTest skips by its output, a disabled
# test, a test that passes, one that fails, and a test program whose totals
# pass but which fails after them (as a leak report at its end does).
#   summary_check.bash <scripts/test-summary> <a Qt Test program that skips
#                      without PAGELIFT_CORPUS_DIR>
set -u
summary=$1
skipping=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(summary NONE)
enable_testing()
foreach(part 1 2)
    add_test(NAME corpus_\${part} COMMAND "$skipping")
    set_tests_properties(corpus_\${part} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;PAGELIFT_CORPUS_DIR=$work/no-corpus")
endforeach()
add_test(NAME no_display COMMAND \${CMAKE_COMMAND} -E echo "Skipped: no display here")
set_tests_properties(no_display PROPERTIES SKIP_REGULAR_EXPRESSION "Skipped: ")
add_test(NAME off COMMAND \${CMAKE_COMMAND} -E true)
set_tests_properties(off PROPERTIES DISABLED ON)
add_test(NAME passes COMMAND \${CMAKE_COMMAND} -E true)
add_test(NAME fails COMMAND \${CMAKE_COMMAND} -E false)
add_test(NAME leaks COMMAND sh -c
    "echo 'Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 1ms'; exit 1")
EOF
cmake -S "$work" -B "$work/build" >/dev/null || exit 1
ctest --test-dir "$work/build" --output-junit results.xml >/dev/null 2>&1
"$summary" "mini=$work/build/results.xml" >"$work/out"
status=$?

cat >"$work/expected" <<EOF
Failed:
    fails (mini)
    leaks (mini)
Skipped, by reason:
     2 x no corpus at "$work/no-corpus" (set PAGELIFT_CORPUS_DIR)
     1 x no display here
     1 x not run in this build: disabled (mini)
4 passed, 2 failed, 4 skipped
EOF
failed=0
if ! diff -u "$work/expected" "$work/out"; then
    echo "FAIL: the summary is not the one expected (above)"
    failed=1
fi
if [ "$status" -ne 1 ]; then
    echo "FAIL: the summary of a run with failures exits with $status, not 1"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "test-summary: in order"
exit "$failed"
