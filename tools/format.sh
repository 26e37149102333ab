#!/usr/bin/env bash
# Formats every C and C++ source the repository tracks (and new ones git does not ignore) with the
# repository's .clang-format. With --check it changes nothing and fails when a file differs.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
    echo "format.sh: clang-format is missing (tools/install-deps.sh installs it)" >&2
    exit 2
fi
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.cpp' '*.h' '*.c' '*.hpp' '*.inl' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
    exit 0
fi
if [ "${1:-}" = "--check" ]; then
    if ! printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run --Werror 2>/tmp/format-check.$$; then
        grep -E '^[^ ].*(warning|error):' /tmp/format-check.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
        rm -f /tmp/format-check.$$
        echo "format.sh: run tools/format.sh to format these files" >&2
        exit 1
    fi
    rm -f /tmp/format-check.$$
else
    printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format -i
fi
