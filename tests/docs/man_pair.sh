#!/usr/bin/env bash
# A manual page and its translation kept in step: the same number of sections, the same synopsis, and the same
# tagged paragraphs in the same order with the same tags (the line after each .TP: the commands, the options, the
# exit statuses, the files and the examples), which are never translated. Prints what differs; exits 1 then.
#   man_pair.sh PAGE TRANSLATED_PAGE
set -euo pipefail

# The outline of a page, one line per item: "section" for each .SH, each line of the synopsis, "tag: LINE" for the
# line after each .TP.
outline() {
    awk '
        /^\.SH/ { sections++; print "section"; next }
        sections == 2 { print "synopsis: " $0; next }
        tagged { print "tag: " $0; tagged = 0; next }
        /^\.TP/ { tagged = 1 }
    ' "$1"
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
outline "$1" >"$work/first"
outline "$2" >"$work/second"
if ! cmp -s "$work/first" "$work/second"; then
    echo "$1 and $2 differ in their sections, synopsis or tags (< $1, > $2):"
    diff "$work/first" "$work/second" | grep '^[<>]' || true
    exit 1
fi
echo "PASS: $1 and $2 have the same sections, synopsis and tags"
