#!/usr/bin/env bash
# Every export through a real spreadsheet program and back: LibreOffice Calc, headless, opens each CSV that qvd exports
# (the general block, the knights, the cities, all of them in one file), saves it as XLSX, and that XLSX again as CSV,
# as a player's "open, edit, save" does. The spreadsheet re-spells the file its own way (quotes around text cells, no
# byte order mark, LF line ends, "05" as 5):
#   - each sheet, unchanged, imports with nothing to change;
#   - each sheet with one number cell changed before it went through the spreadsheet imports exactly that change;
#   - the general block with each month 01-12 imports with nothing to change.
# Two names in the save need the export's care: a knight's that a spreadsheet would run as a formula, and a city's
# that it reads as a number ("007", which it writes as 7), where a knight is too.
# LibreOffice runs with a user profile of its own in the test's folder, and HOME there too.
#
#   spreadsheet_round_trip.sh QVD MAKE_SAMPLE_SAVE FIELD_OFFSET SOFFICE
set -euo pipefail

qvd="$(realpath "$1")"
make_sample_save="$(realpath "$2")"
field_offset="$(realpath "$3")"
soffice="$4"
work="$(mktemp -d)"
trap 'rm -rf "${work:?}"' EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v "$soffice" >/dev/null || fail "no $soffice: install libreoffice-calc-nogui (tools/setup.sh's test packages)"

export HOME="$work/home" TMPDIR="$work/tmp" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export LANGUAGE="" LC_ALL=C.UTF-8
mkdir -p "$HOME" "$TMPDIR" "$work/months" "$work/sheets" "$work/xlsx" "$work/back"

# spreadsheet OPTIONS... FILE...: LibreOffice converts the files into the folder --outdir names; it says little when
# it fails, so the caller checks that each result is there.
spreadsheet() {
    "$soffice" --headless --norestore "-env:UserInstallation=file://$work/profile" "$@" >"$work/soffice.log" 2>&1 \
        || fail "LibreOffice: $(cat "$work/soffice.log")"
}

# set_cell FILE RECORD INDEX COLUMN: adds one to the number in that column of that record's row (or takes one off
# 65535), and says the new value.
set_cell() {
    local file="$1" record="$2" index="$3" column="$4" changed="$work/changed.csv"
    awk -F, -v OFS=, -v record="$record" -v index_="$index" -v column="$column" '
        NR == 1 { for (i = 1; i <= NF; ++i) if ($i == column) at = i }
        NR > 1 && $1 == record && $2 == index_ {
            $at = $at == 65535 ? $at - 1 : $at + 1
            print $at > "/dev/stderr"
        }
        { print }' "$file" 2>"$work/new-value" >"$changed"
    mv "$changed" "$file"
    [ -s "$work/new-value" ] || fail "no $record $index with a $column in $file"
    cat "$work/new-value"
}

# name RECORD INDEX TEXT: gives the record that name in the slot (ASCII, which code page 949 keeps as it is).
name() {
    local offset length
    read -r offset length <<<"$("$field_offset" "$1" "$2" name)"
    head -c "$length" /dev/zero | dd of="$work/Olvek01.qvd" bs=1 seek="$offset" conv=notrunc status=none
    printf '%s' "$3" | dd of="$work/Olvek01.qvd" bs=1 seek="$offset" conv=notrunc status=none
}

"$make_sample_save" "$work/Olvek01.qvd"
name knight 4 "=1+1"
name city 3 "007"
"$qvd" set "$work/Olvek01.qvd" "knight:6.location=007" --without-backup >/dev/null 2>&1 || fail "no city named 007"
cp "$work/Olvek01.qvd" "$work/original.qvd"

# The sheets, and what each changed one changes: name, --records, record, index, column.
sheets=(
    "general general general 0 year"
    "knights knights knight 5 health"
    "cities cities city 3 money"
    "every general,knights,cities knight 5 health"
)
declare -A changed_to
for sheet in "${sheets[@]}"; do
    read -r name records record index column <<<"$sheet"
    "$qvd" export "$work/Olvek01.qvd" --records "$records" -o "$work/sheets/$name.csv"
    cp "$work/sheets/$name.csv" "$work/sheets/$name-changed.csv"
    changed_to[$name]="$(set_cell "$work/sheets/$name-changed.csv" "$record" "$index" "$column")"
done
for month in 01 02 03 04 05 06 07 08 09 10 11 12; do
    cp "$work/original.qvd" "$work/months/Olvek$month.qvd"
    "$qvd" set "$work/months/Olvek$month.qvd" "month=$month" --without-backup >/dev/null 2>&1 || fail "month=$month"
    "$qvd" export "$work/months/Olvek$month.qvd" --records general -o "$work/sheets/month-$month.csv"
done

# Into the spreadsheet as a player opens the CSV (comma, double quote, UTF-8, from line 1), out as CSV again.
spreadsheet --infilter="CSV:44,34,76,1" --convert-to xlsx --outdir "$work/xlsx" "$work"/sheets/*.csv
spreadsheet --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$work/back" "$work"/xlsx/*.xlsx
for csv in "$work"/sheets/*.csv; do
    back="$work/back/$(basename "$csv")"
    [ -s "$back" ] || fail "LibreOffice left no $(basename "$csv"): $(cat "$work/soffice.log")"
    # The round trip is only a test if the spreadsheet re-spelt the file.
    ! cmp -s "$csv" "$back" || fail "$(basename "$csv") came back byte for byte"
done
grep -Eq '^"general",0,"[^"]*",[0-9]+,5(,|$)' "$work/back/month-05.csv" \
    || fail "the spreadsheet kept the month 05 as it was: $(sed -n 2p "$work/back/month-05.csv")"
grep -q '^"knight",4,"'"'"'=1+1",' "$work/back/knights.csv" || fail "the formula-like name came back otherwise"
grep -q '^"city",3,7,' "$work/back/cities.csv" || fail "the spreadsheet kept the city name 007 as it was"

# import_says SLOT FILE: what a dry-run import says it would do (its standard error).
import_says() {
    "$qvd" import "$1" "$2" --dry-run 2>&1 >/dev/null || fail "import of $(basename "$2"): $("$qvd" import "$1" "$2" \
        --dry-run 2>&1)"
}

for sheet in "${sheets[@]}"; do
    read -r name records record index column <<<"$sheet"
    said="$(import_says "$work/Olvek01.qvd" "$work/back/$name.csv")"
    [[ "$said" == *"nothing to change"* ]] || fail "$name.csv, unchanged, would change: $said"

    # The changed one, written: exactly that field of that record differs from the original, and no other byte.
    "$qvd" import "$work/Olvek01.qvd" "$work/back/$name-changed.csv" --without-backup >/dev/null 2>&1 \
        || fail "import of $name-changed.csv: $("$qvd" import "$work/Olvek01.qvd" "$work/back/$name-changed.csv" \
            --dry-run 2>&1)"
    difference="$("$qvd" diff "$work/original.qvd" "$work/Olvek01.qvd" --json | tr -d ' \n')"
    expected="^\\{\"fields\":\\[\\{\"record\":\"$record\",\"index\":$index,\"name\":\"[^\"]*\",\"field\":\"$column\","
    expected+="\"old\":[0-9]+,\"new\":${changed_to[$name]}\\}\\],\"bytes\":\\[\\]\\}$"
    [[ "$difference" =~ $expected ]] || fail "$name-changed.csv changed other than $record $index $column: $difference"
    cp "$work/original.qvd" "$work/Olvek01.qvd"
done

for month in 01 02 03 04 05 06 07 08 09 10 11 12; do
    said="$(import_says "$work/months/Olvek$month.qvd" "$work/back/month-$month.csv")"
    [[ "$said" == *"nothing to change"* ]] || fail "the month $month, through the spreadsheet, would change: $said"
done
echo "every export came back through LibreOffice: unchanged, with one cell changed, and with each month"
