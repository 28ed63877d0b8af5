#!/usr/bin/env bash
# Runs a program under valgrind's memcheck: exits 99 on any error in the
# program's own code or any definite leak, 77 (skipped) without valgrind.
#   bash tests/sanitizers/memcheck.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! command -v valgrind >/dev/null; then
    echo "valgrind is not installed: skipped" >&2
    exit 77
fi
exec valgrind --tool=memcheck --error-exitcode=99 \
    --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite \
    --track-origins=yes --num-callers=40 \
    --suppressions="$here/valgrind.supp" \
    "$@"
