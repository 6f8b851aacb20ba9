<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>qvd</name>
    <message>
        <source>Exit status:
  0  success (diff: whether or not the saves differ; import and set: also when nothing changes)
  1  refused: a value, a file or an argument was refused, a save could not be read (&quot;File Open Error&quot;), or the
     slot could not be written; nothing was written
  2  usage error: an unknown command or option, a missing argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print this help message and exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OPTIONS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SUBCOMMAND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SUBCOMMANDS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Positionals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REQUIRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEXT:{csv,json}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subcommands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not expected: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a command is required: show, export, import, set, diff, backups or restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2 is not one of %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run with --help for more information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows, exports, imports and changes the fields of Quorvald save files (Olvek01.qvd ...), compares saves, and lists and restores the backups kept of each slot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display program version information and exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Records: the general block, knights (0-246) and cities (0-21); a knight or a city is named by its index or by its
name (&quot;knight:3&quot;, &quot;knight:윤혁&quot;, &quot;city:세르빈성&quot;). Fields go by their keys, which &apos;qvd show SLOT knight:0&apos; lists.
Every write first keeps the slot&apos;s bytes as a backup, in the same folder the editor window uses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the general block and the knights and cities, as the window shows them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>what to show: general, knights, cities, or one record: knight:INDEX, knight:NAME, city:INDEX, city:NAME (all of it when left out)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the values as JSON, with the keys of &apos;qvd export --format json&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A list field is shown as its entry, or as #N where no entry stands for its byte (#37 outside the list): what show
prints, set takes back (&apos;qvd set --help&apos;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes every field the window edits, as CSV or JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>csv (the default) or json</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only these records: general, knights, cities (comma-separated)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV without the UTF-8 byte order mark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write to this file instead of standard output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV: RFC 4180, a header row (record,index,name, then one column per field key), CR LF line ends, UTF-8 after a byte
order mark, so that spreadsheet programs open the Hangul names intact. A name that begins with =, +, -, @, a tab or a
carriage return gets a leading apostrophe (&apos;), so that a spreadsheet shows it as text and never runs it as a formula;
import takes the name with or without it. JSON names are as the save holds them. A number field holds its number; a
list field its entry&apos;s text (&quot;03&quot;, &quot;현역(IDLE)&quot;, a city&apos;s name), or #N where no text of it would read back as its byte
(outside the list, a city with no name or another&apos;s, a CSV cell a spreadsheet would run); in JSON a string. Import
reads every export back as the same bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Applies a CSV or JSON file such as export writes, maybe edited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the save file to change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the CSV or JSON file; - for standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>csv or json (by default, from the file&apos;s name or content)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>say what would change, write nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>list the changes as JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write even when no backup can be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file may hold only some rows and columns: an empty cell, a null or a missing column changes nothing. Values are
read as set reads them (&apos;qvd set --help&apos;); a JSON number for a list field as a plain integer. A spreadsheet may turn
&quot;03&quot; into 3, which is then refused as ambiguous rather than misread. A value outside its field&apos;s range (0-255,
0-65535, a position in its list) is refused, unless it is the value the slot holds already; names cannot be changed.
When anything is refused, every refusal is listed with its file, line and column, and nothing is written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes a few fields at once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIELD=VALUE for the general block (year=1999), knight:INDEX.FIELD=VALUE, knight:NAME.FIELD=VALUE, city:..., or knight:*.FIELD=VALUE for every knight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A value is an integer as the window takes one (decimal, or hexadecimal after $ or 0x). A list field&apos;s text is read
as the window reads its drop-down, in this order:
  1. an entry of its list (ASCII letters in any case): month=03 is the entry &quot;03&quot; (position 2), month=12 is
     December, status=현역(IDLE), nation=세르빈왕국, location=a city&apos;s name;
  2. #N, the byte N itself: month=#3 is position 3, shown as &quot;04&quot;;
  3. any other integer N: position N (status=5), unless an entry reads as N at another position: month=3 could be
     &quot;03&quot; or #3, and is refused as ambiguous.
A position outside the list is taken only when the slot holds it already. The ranges are those of import.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists every difference between two saves</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a save file, or a backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the differences as JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Known fields and names as record, field, old and new value; every other byte as runs of offsets with their bytes.
Any two files long enough to hold every field can be compared.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the backups kept of a slot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the list as JSON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Newest first: each with its number, when it was made, and how many fields (and other bytes) differ from the slot
now.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Puts a backup back in the slot&apos;s place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the backup&apos;s number in &apos;qvd backups&apos;, or its name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The bytes the slot holds until then are kept as a backup first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>qvd: unexpected error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>qvd: unexpected error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
