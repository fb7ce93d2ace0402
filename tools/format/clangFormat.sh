#!/usr/bin/env bash
# clang-format over the tracked C and C++ sources, in the style .clang-format describes (generated
# code is written into the build tree and never tracked, so it is left out).
#   clangFormat.sh check   lists every file clang-format would change and fails if there is one
#   clangFormat.sh fix     rewrites those files in place
# CLANG_FORMAT names the binary (default clang-format), JOBS the parallel runs (default nproc).
set -euo pipefail
cd "$(dirname "$0")/../.."

mode=${1:-check}
clangFormat=${CLANG_FORMAT:-clang-format}
jobs=${JOBS:-$(nproc)}
if ! command -v "$clangFormat" >/dev/null; then
  echo "format: $clangFormat not found (the Debian package clang-format has it)" >&2
  exit 2
fi

# A style clang-format cannot read would otherwise pass as a tree with nothing to change.
if ! "$clangFormat" --dump-config --assume-filename=module/style.cpp >/dev/null; then
  echo "format: $clangFormat cannot read .clang-format" >&2
  exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  # Not a clone (an unpacked archive): the sources below the tree's own folders.
  mapfile -d '' files < <(find . -path ./build -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -printf '%P\0')
fi

case "$mode" in
  check)
    # Each violation is reported as "file:line:column: error: ..."; every batch keeps only the names.
    unformatted=$(printf '%s\0' "${files[@]}" |
      xargs -0 -r -n 40 -P "$jobs" sh -c \
        '"$0" --dry-run --Werror "$@" 2>&1 | grep -E "^[^ ]+:[0-9]+:[0-9]+: error: " | cut -d: -f1 | uniq' \
        "$clangFormat" | sort -u)
    if [ -n "$unformatted" ]; then
      printf '%s\n' "$unformatted"
      echo "format-check: $(printf '%s\n' "$unformatted" | wc -l) of ${#files[@]} files differ from .clang-format;" \
           "'make format' rewrites them" >&2
      exit 1
    fi
    echo "format-check: ${#files[@]} files follow .clang-format"
    ;;
  fix)
    printf '%s\0' "${files[@]}" | xargs -0 -r -n 20 -P "$jobs" "$clangFormat" -i
    ;;
  *)
    echo "usage: $0 check|fix" >&2
    exit 2
    ;;
esac
