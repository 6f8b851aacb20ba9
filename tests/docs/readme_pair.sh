#!/usr/bin/env bash
# The README and its translation kept in step: each one's first line links to the other, both have the same headings
# at the same levels in the same order, and the same fenced code blocks with the same commands in them. Comments in
# a block (from a '#' at the start of a line or after a blank to the end of the line) are the translation's own and
# are left out, as are blank lines and the blanks at a line's end. Prints what differs; exits 1 then.
#   readme_pair.sh README.md README.ko.md
set -euo pipefail

first="$1"
second="$2"

# The outline of a Markdown file, one line per item: "heading LEVEL" outside the code blocks, "block N" where block N
# opens, "block N: COMMAND" for each command in it. The heading's text follows a tab, for the report only.
outline() {
    awk '
        /^```/ {
            if (!inside) { blocks++; print "block " blocks } else { print "block " blocks " ends" }
            inside = !inside
            next
        }
        inside {
            line = $0
            sub(/(^|[ \t])#.*$/, "", line)
            sub(/[ \t]+$/, "", line)
            if (line != "") print "block " blocks ": " line
            next
        }
        /^#+ / {
            level = $0
            sub(/ .*$/, "", level)
            printf "heading %d\t%s\n", length(level), $0
        }
        END { if (inside) print "block " blocks " is not closed" }
    ' "$1"
}

status=0
report() {
    echo "$*"
    status=1
}

head -n 1 "$first" | grep -qF "$(basename "$second")" || report "the first line of $first does not link to $(basename "$second")"
head -n 1 "$second" | grep -qF "$(basename "$first")" || report "the first line of $second does not link to $(basename "$first")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
outline "$first" >"$work/first"
outline "$second" >"$work/second"
# Compared without the headings' texts, which are each language's own.
cut -f 1 "$work/first" >"$work/first.keys"
cut -f 1 "$work/second" >"$work/second.keys"
if ! cmp -s "$work/first.keys" "$work/second.keys"; then
    report "$first and $second differ in their headings or code blocks (< $first, > $second):"
    diff "$work/first.keys" "$work/second.keys" | grep '^[<>]' || true
    echo "the headings of $first:"
    grep '^heading' "$work/first" | cut -f 2 | sed 's/^/  /'
    echo "the headings of $second:"
    grep '^heading' "$work/second" | cut -f 2 | sed 's/^/  /'
fi
[ "$status" -eq 0 ] && echo "PASS: $first and $second have the same sections and commands"
exit "$status"
