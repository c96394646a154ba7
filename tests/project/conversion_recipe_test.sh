#!/usr/bin/env bash
# Runs the README's recipe for QUIMBELO.TX, taken word for word from README.md, on a list with LF
# line ends, one with CR LF, one with a character that code page 437 lacks and one that is no
# UTF-8; and checks that quimbelo(5) prints the same recipe.
#
# Usage: conversion_recipe_test.sh README.md docs/quimbelo.5
set -euo pipefail

readme="${1:?usage: conversion_recipe_test.sh README.md MANUAL_PAGE}"
manual_page="${2:?usage: conversion_recipe_test.sh README.md MANUAL_PAGE}"

# The shell block that follows the sentence introducing the recipe.
recipe=$(awk '/To turn a file written in UTF-8/ { seen = 1 }
  seen && /^```sh$/ { inside = 1; next }
  inside && /^```$/ { exit }
  inside { print }' "$readme")
if [[ -z $recipe ]]; then
  echo "no recipe found in $readme" >&2
  exit 1
fi
echo "recipe: $recipe"

# The manual page's copy, with roff's escapes for - and \ undone.
printed=$(grep -F 'liste.txt' "$manual_page" | sed 's/\\-/-/g; s/\\e/\\/g')
if [[ $printed != "$recipe" ]]; then
  printf '%s prints another recipe:\n%s\n' "$manual_page" "$printed" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quimbelo-recipe.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# converts NAME LIST: runs the recipe on LIST (printf format) in a fresh directory whose
# QUIMBELO.TX holds "alt" first; leaves the status in $status.
converts() {
  local dir="$work/$1"
  mkdir "$dir"
  printf "$2" >"$dir/liste.txt"
  printf 'alt\r\n' >"$dir/QUIMBELO.TX"
  status=0
  (cd "$dir" && sh -c "$recipe") 2>"$dir/errors" || status=$?
}

# expect NAME LIST EXPECTED: the recipe turns LIST into EXPECTED (printf formats) with status 0.
expect() {
  converts "$1" "$2"
  if ((status != 0)) || ! cmp -s "$work/$1/QUIMBELO.TX" <(printf "$3"); then
    echo "$1: status $status, QUIMBELO.TX:" >&2
    od -c "$work/$1/QUIMBELO.TX" >&2
    failures=$((failures + 1))
  fi
}

for locale in C C.UTF-8; do
  export LC_ALL=$locale
  # "Die Hälfte" / "grüß"; the CP437 bytes of ä, ü and ß are 0x84, 0x81 and 0xE1.
  expect "$locale-lf" 'Die H\xc3\xa4lfte$2gr\xc3\xbc\xc3\x9f\nzwei\n' 'Die H\x84lfte$2gr\x81\xe1\r\nzwei\r\n'
  expect "$locale-crlf" 'Die H\xc3\xa4lfte$2gr\xc3\xbc\xc3\x9f\r\nzwei\r\n' 'Die H\x84lfte$2gr\x81\xe1\r\nzwei\r\n'
  # A last line without a line end keeps its CR, which is what ends a line.
  expect "$locale-unended" 'eins\nzwei' 'eins\r\nzwei\r'

  # The euro sign is not in code page 437; //TRANSLIT writes it as EUR in every locale.
  expect "$locale-euro" 'eins\n5 \xe2\x82\xac$2zwei\n' 'eins\r\n5 EUR$2zwei\r\n'

  # Input that is no UTF-8 stops the recipe, and QUIMBELO.TX stays as it was.
  converts "$locale-latin1" 'eins\nGr\xfc\xdfe\n'
  if ((status == 0)) || ! cmp -s "$work/$locale-latin1/QUIMBELO.TX" <(printf 'alt\r\n'); then
    echo "$locale-latin1: status $status, QUIMBELO.TX:" >&2
    od -c "$work/$locale-latin1/QUIMBELO.TX" >&2
    failures=$((failures + 1))
  fi
done

if ((failures)); then exit 1; fi
echo "the recipe converts LF and CR LF lists, transliterates what code page 437 lacks and fails on input that is no UTF-8"
