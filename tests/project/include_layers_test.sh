#!/usr/bin/env bash
# The folders of src/ include one way only: each may include the folders listed for it, and
# no other. A cycle, or a part that reaches into a program, fails here before it grows.
#
# Usage: include_layers_test.sh SOURCE_DIR/src
set -euo pipefail

src="${1:?usage: include_layers_test.sh SRC_DIR}"

declare -A allowed=(
  [platform]=""
  [text]="platform"
  [input]="text platform"
  [screen]="text platform"
  [run]="input screen text platform"
  [check]="input screen text platform"
  [show]="text platform"
  [import]="input screen text platform"
)

failures=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [[ ! -v allowed[$folder] ]]; then
    echo "src/$folder/ has no place in the layers" >&2
    failures=$((failures + 1))
    continue
  fi
  # Every project include of the folder's files names its folder first.
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    [[ $target == "$folder" ]] && continue
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "${file#"$src"/} includes $target/, which src/$folder/ may not" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -H -E '^#include "[a-z_]+/' "$dir"*.h "$dir"*.cpp 2>/dev/null || true)
done

if ((failures > 0)); then
  exit 1
fi
echo "the folders of src/ include one way only"
