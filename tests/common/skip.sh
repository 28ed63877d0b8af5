# shellcheck shell=bash
# Sourced by the test scripts that need a tool the suite installs.
# skip MESSAGE: ends the test with CTest's skip code (77), saying why. Under CI (CI=true) nothing
# may be skipped: the same message ends the test as failed.
skip() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $1 (bash build.sh test installs it); CI=true, where a skipped test fails"
        exit 1
    fi
    echo "SKIP: $1 (bash build.sh test installs it)"
    exit 77
}
