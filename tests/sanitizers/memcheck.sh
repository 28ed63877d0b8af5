#!/usr/bin/env bash
# Runs a program under valgrind's memcheck: exits 99 on any error in the
# program's own code or any definite leak, 77 (skipped) without valgrind,
# a failure under CI (CI=true).
#   bash tests/sanitizers/memcheck.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../common/skip.sh
source "$here/../common/skip.sh"
command -v valgrind >/dev/null || skip "valgrind is not installed (Debian package valgrind)"
exec valgrind --tool=memcheck --error-exitcode=99 \
    --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite \
    --track-origins=yes --num-callers=40 \
    --suppressions="$here/valgrind.supp" \
    "$@"
