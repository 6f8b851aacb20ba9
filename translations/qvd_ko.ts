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
        <translation>종료 상태:
  0  성공 (diff: 세이브가 다르든 같든, import와 set: 바뀌는 것이 없을 때도)
  1  거부: 값, 파일이나 인수가 거부되었거나, 세이브를 읽을 수 없었거나(&quot;File Open Error&quot;),
     슬롯을 쓸 수 없었습니다. 아무것도 쓰지 않았습니다
  2  사용법 오류: 알 수 없는 명령이나 옵션, 빠진 인수</translation>
    </message>
    <message>
        <source>Print this help message and exit</source>
        <translation>이 도움말을 보여 주고 끝냅니다</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>사용법</translation>
    </message>
    <message>
        <source>OPTIONS</source>
        <translation>옵션</translation>
    </message>
    <message>
        <source>SUBCOMMAND</source>
        <translation>명령</translation>
    </message>
    <message>
        <source>SUBCOMMANDS</source>
        <translation>명령</translation>
    </message>
    <message>
        <source>Positionals</source>
        <translation>위치 인수</translation>
    </message>
    <message>
        <source>REQUIRED</source>
        <translation>필수</translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation>텍스트</translation>
    </message>
    <message>
        <source>TEXT:{csv,json}</source>
        <translation>텍스트:{csv,json}</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>옵션</translation>
    </message>
    <message>
        <source>Subcommands</source>
        <translation>명령</translation>
    </message>
    <message>
        <source>%1 is required</source>
        <translation>%1 인수가 필요합니다</translation>
    </message>
    <message>
        <source>Run with --help for more information.</source>
        <translation>자세한 내용은 --help로 보십시오.</translation>
    </message>
    <message>
        <source>Shows, exports, imports and changes the fields of Quorvald save files (Olvek01.qvd ...), compares saves, and lists and restores the backups kept of each slot.</source>
        <translation>쿼르발드 세이브 파일(Olvek01.qvd ...)의 필드를 보여 주고, 내보내고, 가져오고, 바꿉니다. 세이브를 비교하고, 슬롯마다 보관한 백업을 나열하고 복원합니다.</translation>
    </message>
    <message>
        <source>Display program version information and exit</source>
        <translation>프로그램 버전을 보여 주고 끝냅니다</translation>
    </message>
    <message>
        <source>Records: the general block, knights (0-246) and cities (0-21); a knight or a city is named by its index or by its
name (&quot;knight:3&quot;, &quot;knight:윤혁&quot;, &quot;city:세르빈성&quot;). Fields go by their keys, which &apos;qvd show SLOT knight:0&apos; lists.
Every write first keeps the slot&apos;s bytes as a backup, in the same folder the editor window uses.</source>
        <translation>레코드: 일반 정보 블록, 기사(0-246), 도시(0-21). 기사나 도시는 번호나 이름으로 가리킵니다
(&quot;knight:3&quot;, &quot;knight:윤혁&quot;, &quot;city:세르빈성&quot;). 필드는 키로 가리키며, 키는 &apos;qvd show SLOT knight:0&apos;으로 볼 수 있습니다.
쓰기 전에는 언제나 슬롯의 바이트를 백업으로 남깁니다. 백업은 에디터 창과 같은 폴더에 둡니다.</translation>
    </message>
    <message>
        <source>Shows the general block and the knights and cities, as the window shows them</source>
        <translation>일반 정보 블록과 기사, 도시를 에디터 창에서 보이는 대로 보여 줍니다</translation>
    </message>
    <message>
        <source>the save file</source>
        <translation>세이브 파일</translation>
    </message>
    <message>
        <source>what to show: general, knights, cities, or one record: knight:INDEX, knight:NAME, city:INDEX, city:NAME (all of it when left out)</source>
        <translation>보여 줄 것: general, knights, cities, 또는 레코드 하나: knight:INDEX, knight:NAME, city:INDEX, city:NAME (생략하면 전부)</translation>
    </message>
    <message>
        <source>the values as JSON, with the keys of &apos;qvd export --format json&apos;</source>
        <translation>값을 JSON으로, &apos;qvd export --format json&apos;과 같은 키로</translation>
    </message>
    <message>
        <source>A list field is shown as its entry, or as #N where no entry stands for its byte (#37 outside the list): what show
prints, set takes back (&apos;qvd set --help&apos;).</source>
        <translation>목록 필드는 항목으로 보이며, 그 바이트에 맞는 항목이 없으면 #N으로 보입니다(목록 밖은 #37). show가
보여 주는 것은 set이 그대로 받습니다(&apos;qvd set --help&apos;).</translation>
    </message>
    <message>
        <source>Writes every field the window edits, as CSV or JSON</source>
        <translation>에디터 창에서 편집하는 모든 필드를 CSV나 JSON으로 씁니다</translation>
    </message>
    <message>
        <source>csv (the default) or json</source>
        <translation>csv(기본값) 또는 json</translation>
    </message>
    <message>
        <source>only these records: general, knights, cities (comma-separated)</source>
        <translation>이 레코드만: general, knights, cities (쉼표로 구분)</translation>
    </message>
    <message>
        <source>CSV without the UTF-8 byte order mark</source>
        <translation>UTF-8 바이트 순서 표시(BOM) 없는 CSV</translation>
    </message>
    <message>
        <source>write to this file instead of standard output</source>
        <translation>표준 출력 대신 이 파일에 씁니다</translation>
    </message>
    <message>
        <source>CSV: RFC 4180, a header row (record,index,name, then one column per field key), CR LF line ends, UTF-8 after a byte
order mark, so that spreadsheet programs open the Hangul names intact. A name that begins with =, +, -, @, a tab or a
carriage return gets a leading apostrophe (&apos;), so that a spreadsheet shows it as text and never runs it as a formula;
import takes the name with or without it. JSON names are as the save holds them. A number field holds its number; a
list field its entry&apos;s text (&quot;03&quot;, &quot;현역(IDLE)&quot;, a city&apos;s name), or #N where no text of it would read back as its byte
(outside the list, a city with no name or another&apos;s, a CSV cell a spreadsheet would run); in JSON a string. Import
reads every export back as the same bytes.</source>
        <translation>CSV: RFC 4180, 머리글 행(record,index,name, 그 뒤로 필드 키마다 한 열), CR LF 줄 끝, 바이트 순서 표시 뒤의
UTF-8이므로 스프레드시트 프로그램에서 한글 이름이 그대로 열립니다. =, +, -, @, 탭이나 캐리지 리턴으로 시작하는
이름 앞에는 아포스트로피(&apos;)를 붙여, 스프레드시트가 수식으로 실행하지 않고 텍스트로 보이게 합니다. import는
이름을 아포스트로피가 있든 없든 받습니다. JSON의 이름은 세이브에 있는 그대로입니다. 숫자 필드에는 숫자가,
목록 필드에는 항목의 텍스트(&quot;03&quot;, &quot;현역(IDLE)&quot;, 도시 이름)가 들어가며, 어떤 텍스트도 같은 바이트로 읽히지
않으면 #N이 들어갑니다(목록 밖, 이름이 없거나 다른 도시와 이름이 같은 도시, 스프레드시트가 실행할 CSV 셀).
JSON에서는 문자열입니다. import는 어떤 내보내기든 같은 바이트로 읽어 들입니다.</translation>
    </message>
    <message>
        <source>Applies a CSV or JSON file such as export writes, maybe edited</source>
        <translation>export가 쓰는 CSV나 JSON 파일을 (고쳤더라도) 적용합니다</translation>
    </message>
    <message>
        <source>the save file to change</source>
        <translation>바꿀 세이브 파일</translation>
    </message>
    <message>
        <source>the CSV or JSON file; - for standard input</source>
        <translation>CSV나 JSON 파일, 표준 입력은 -</translation>
    </message>
    <message>
        <source>csv or json (by default, from the file&apos;s name or content)</source>
        <translation>csv 또는 json (기본: 파일 이름이나 내용으로 판단)</translation>
    </message>
    <message>
        <source>say what would change, write nothing</source>
        <translation>무엇이 바뀔지 알리고, 아무것도 쓰지 않습니다</translation>
    </message>
    <message>
        <source>list the changes as JSON</source>
        <translation>바뀌는 것을 JSON으로 나열합니다</translation>
    </message>
    <message>
        <source>write even when no backup can be made</source>
        <translation>백업을 만들 수 없어도 씁니다</translation>
    </message>
    <message>
        <source>The file may hold only some rows and columns: an empty cell, a null or a missing column changes nothing. Values are
read as set reads them (&apos;qvd set --help&apos;): a spreadsheet&apos;s 3 for the month &quot;03&quot; is &quot;03&quot; again. A JSON number for a
list field is its position, as older exports wrote it; where an entry at another position reads as it, it is refused.
A value outside its field&apos;s range (0-255, 0-65535, a position in its list) is refused, unless it is the value the
slot holds already; names cannot be changed.
When anything is refused, every refusal is listed with its file, line and column, and nothing is written.</source>
        <translation>파일에는 일부 행과 열만 있어도 됩니다. 빈 셀, null, 없는 열은 아무것도 바꾸지 않습니다. 값은 set과 같이
읽습니다(&apos;qvd set --help&apos;). 스프레드시트가 월 &quot;03&quot;을 3으로 바꾸어도 다시 &quot;03&quot;입니다. 목록 필드의
JSON 숫자는 예전 내보내기가 쓴 대로 위치이며, 다른 위치의 항목이 그 수로 읽히면 거부합니다. 필드의
범위(0-255, 0-65535, 목록 안의 위치)를 벗어난 값은 슬롯에 이미 있는 값이 아니면 거부합니다. 이름은 바꿀 수
없습니다.
거부된 것이 있으면 거부마다 파일, 줄, 열을 함께 나열하고, 아무것도 쓰지 않습니다.</translation>
    </message>
    <message>
        <source>Changes a few fields at once</source>
        <translation>필드 몇 개를 한 번에 바꿉니다</translation>
    </message>
    <message>
        <source>Lists every difference between two saves</source>
        <translation>두 세이브의 차이를 모두 나열합니다</translation>
    </message>
    <message>
        <source>a save file, or a backup</source>
        <translation>세이브 파일 또는 백업</translation>
    </message>
    <message>
        <source>another</source>
        <translation>다른 하나</translation>
    </message>
    <message>
        <source>the differences as JSON</source>
        <translation>차이를 JSON으로</translation>
    </message>
    <message>
        <source>Known fields and names as record, field, old and new value; every other byte as runs of offsets with their bytes.
Any two files long enough to hold every field can be compared.</source>
        <translation>알려진 필드와 이름은 레코드, 필드, 이전 값과 새 값으로, 그 밖의 바이트는 오프셋 구간과 그 바이트로 보여 줍니다.
모든 필드를 담을 만큼 긴 파일이면 어떤 두 파일이든 비교할 수 있습니다.</translation>
    </message>
    <message>
        <source>Lists the backups kept of a slot</source>
        <translation>슬롯의 백업을 나열합니다</translation>
    </message>
    <message>
        <source>the list as JSON</source>
        <translation>목록을 JSON으로</translation>
    </message>
    <message>
        <source>Newest first: each with its number, when it was made, and how many fields (and other bytes) differ from the slot
now.</source>
        <translation>최신순: 각각의 번호, 만든 시각, 지금 슬롯과 다른 필드(와 그 밖의 바이트)의 수를 보여 줍니다.</translation>
    </message>
    <message>
        <source>Puts a backup back in the slot&apos;s place</source>
        <translation>백업을 슬롯 자리에 되돌려 놓습니다</translation>
    </message>
    <message>
        <source>the backup&apos;s number in &apos;qvd backups&apos;, or its name</source>
        <translation>&apos;qvd backups&apos;의 백업 번호, 또는 백업 이름</translation>
    </message>
    <message>
        <source>The bytes the slot holds until then are kept as a backup first.</source>
        <translation>그때까지 슬롯에 있던 바이트는 먼저 백업으로 남깁니다.</translation>
    </message>
    <message>
        <source>qvd: unexpected error: %1</source>
        <translation>qvd: 예기치 않은 오류: %1</translation>
    </message>
    <message>
        <source>qvd: unexpected error</source>
        <translation>qvd: 예기치 않은 오류</translation>
    </message>
    <message>
        <source>qvd: %1: File Open Error: %2</source>
        <translation>qvd: %1: File Open Error: %2</translation>
    </message>
    <message>
        <source>the bytes it held are kept in %1</source>
        <translation>원래 바이트는 %1에 보관했습니다</translation>
    </message>
    <message>
        <source>the bytes it held are kept already, in its newest backup</source>
        <translation>원래 바이트는 가장 최근 백업에 이미 보관되어 있습니다</translation>
    </message>
    <message>
        <source>it held these bytes already, so no backup was made</source>
        <translation>이미 같은 내용이어서 백업을 만들지 않았습니다</translation>
    </message>
    <message>
        <source>written without a backup</source>
        <translation>백업 없이 썼습니다</translation>
    </message>
    <message>
        <source>the bytes it held are in %1, whose folder was not flushed to the disk</source>
        <translation>원래 바이트는 %1에 있지만, 그 폴더를 디스크에 플러시하지 못했습니다</translation>
    </message>
    <message>
        <source>there was no slot to keep a backup of</source>
        <translation>백업할 슬롯이 없었습니다</translation>
    </message>
    <message>
        <source>qvd: no backup of %1 could be made: %2</source>
        <translation>qvd: %1의 백업을 만들 수 없습니다: %2</translation>
    </message>
    <message>
        <source>qvd: the backup of %1 was written to %2, but its folder could not be flushed to the disk after it (%3): a power cut now could lose it</source>
        <translation>qvd: %1의 백업을 %2에 썼지만, 그 뒤에 폴더를 디스크에 플러시하지 못했습니다(%3). 지금 전원이 끊기면 백업을 잃을 수 있습니다</translation>
    </message>
    <message>
        <source>qvd: writing it without a backup, as --without-backup asks</source>
        <translation>qvd: --without-backup에 따라 백업 없이 씁니다</translation>
    </message>
    <message>
        <source>qvd: %1 changed on disk while qvd worked on it: nothing written</source>
        <translation>qvd: 작업하는 동안 디스크에서 %1 파일이 바뀌었습니다. 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd: nothing written to %1 (--without-backup writes it all the same)</source>
        <translation>qvd: %1에 아무것도 쓰지 않았습니다(--without-backup을 주면 그래도 씁니다)</translation>
    </message>
    <message>
        <source>qvd: %1: %2; %3</source>
        <translation>qvd: %1: %2. %3</translation>
    </message>
    <message>
        <source>qvd: another program wrote %1 while qvd saved it; what it wrote is kept in %2</source>
        <translation>qvd: 저장하는 동안 다른 프로그램이 %1에 썼습니다. 그 프로그램이 쓴 것은 %2에 보관했습니다</translation>
    </message>
    <message>
        <source>qvd: %1 could not be written: %2; it is as it was</source>
        <translation>qvd: %1에 쓸 수 없습니다: %2. 슬롯은 그대로입니다</translation>
    </message>
    <message>
        <source>qvd: %1: %2, but its folder could not be flushed to the disk after it (%3): a power cut now could bring back its old bytes</source>
        <translation>qvd: %1: %2. 하지만 그 뒤에 폴더를 디스크에 플러시하지 못했습니다(%3). 지금 전원이 끊기면 예전 바이트로 돌아갈 수 있습니다</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... 외 %1개</translation>
    </message>
    <message>
        <source>qvd: nothing written to %1</source>
        <translation>qvd: %1에 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd: %1: nothing to change</source>
        <translation>qvd: %1: 바꿀 것이 없습니다</translation>
    </message>
    <message>
        <source>qvd: %1: %2 field would change; nothing written (--dry-run)</source>
        <translation>qvd: %1: 필드 %2개가 바뀝니다. 아무것도 쓰지 않았습니다(--dry-run)</translation>
    </message>
    <message>
        <source>qvd: %1: %2 fields would change; nothing written (--dry-run)</source>
        <translation>qvd: %1: 필드 %2개가 바뀝니다. 아무것도 쓰지 않았습니다(--dry-run)</translation>
    </message>
    <message>
        <source>%1 field changed</source>
        <translation>필드 %1개를 바꿨습니다</translation>
    </message>
    <message>
        <source>%1 fields changed</source>
        <translation>필드 %1개를 바꿨습니다</translation>
    </message>
    <message>
        <source>qvd: %1 is in a folder Windows protects; the game&apos;s own copy, which it reads and writes, is %2: qvd works on that</source>
        <translation>qvd: %1: Windows가 보호하는 폴더에 있습니다. 게임이 실제로 읽고 쓰는 사본인 %2에서 작업합니다</translation>
    </message>
    <message>
        <source>qvd show: &apos;%1&apos; names nothing to show: general, knights, cities, knight:INDEX, knight:NAME, city:INDEX or city:NAME</source>
        <translation>qvd show: &apos;%1&apos;: 보여 줄 수 있는 것은 general, knights, cities, knight:INDEX, knight:NAME, city:INDEX, city:NAME입니다</translation>
    </message>
    <message>
        <source>qvd show: argument &apos;%1&apos;: %2</source>
        <translation>qvd show: 인수 &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>qvd export: --records &apos;%1&apos; names no records: general, knights or cities</source>
        <translation>qvd export: --records &apos;%1&apos;: 레코드는 general, knights, cities입니다</translation>
    </message>
    <message>
        <source>qvd export: %1 is the save being exported: an export goes to a file of its own (for example knights.csv); nothing written</source>
        <translation>qvd export: %1: 내보내는 세이브 자체입니다. 내보내기는 따로 파일에 씁니다(예: knights.csv). 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd export: %1 is a save slot: an export goes to a file of its own (for example knights.csv); nothing written</source>
        <translation>qvd export: %1: 세이브 슬롯입니다. 내보내기는 따로 파일에 씁니다(예: knights.csv). 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd: %1 could not be written: %2</source>
        <translation>qvd: %1에 쓸 수 없습니다: %2</translation>
    </message>
    <message>
        <source>qvd: %1 written, but its folder could not be flushed to the disk after it (%2): a power cut now could lose it</source>
        <translation>qvd: %1에 썼지만, 그 뒤에 폴더를 디스크에 플러시하지 못했습니다(%2). 지금 전원이 끊기면 파일을 잃을 수 있습니다</translation>
    </message>
    <message>
        <source>qvd: %1 holds more than 64 MiB, far more than any export: nothing written to %2</source>
        <translation>qvd: %1: 64MiB가 넘어 어떤 내보내기보다도 훨씬 큽니다. %2에 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd: %1 is not a regular file: nothing written to %2</source>
        <translation>qvd: %1: 일반 파일이 아닙니다. %2에 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd: %1 cannot be read: %2</source>
        <translation>qvd: %1 파일을 읽을 수 없습니다: %2</translation>
    </message>
    <message>
        <source>expected FIELD=VALUE, KIND:INDEX.FIELD=VALUE or KIND:NAME.FIELD=VALUE</source>
        <translation>FIELD=VALUE, KIND:INDEX.FIELD=VALUE 또는 KIND:NAME.FIELD=VALUE 형식이어야 합니다</translation>
    </message>
    <message>
        <source>expected knight:INDEX.FIELD=VALUE, knight:NAME.FIELD=VALUE or the same for city</source>
        <translation>knight:INDEX.FIELD=VALUE, knight:NAME.FIELD=VALUE 또는 city의 같은 형식이어야 합니다</translation>
    </message>
    <message>
        <source>the general block has no field &apos;%1&apos; (%2)</source>
        <translation>일반 정보 블록에는 &apos;%1&apos; 필드가 없습니다 (%2)</translation>
    </message>
    <message>
        <source>a knight has no field &apos;%1&apos; (%2)</source>
        <translation>기사에는 &apos;%1&apos; 필드가 없습니다 (%2)</translation>
    </message>
    <message>
        <source>a city has no field &apos;%1&apos; (%2)</source>
        <translation>도시에는 &apos;%1&apos; 필드가 없습니다 (%2)</translation>
    </message>
    <message>
        <source>qvd: %1 and %2 hold the same bytes</source>
        <translation>qvd: %1, %2: 두 파일의 바이트가 같습니다</translation>
    </message>
    <message>
        <source>qvd: %1: File Open Error: %2; the backups are not compared with it</source>
        <translation>qvd: %1: File Open Error: %2. 백업과 비교하지 않습니다</translation>
    </message>
    <message>
        <source>qvd: %1: %2</source>
        <translation>qvd: %1: %2</translation>
    </message>
    <message>
        <source>qvd: %1 has no backups</source>
        <translation>qvd: %1: 백업이 없습니다</translation>
    </message>
    <message>
        <source>qvd: %1 has no backups (in %2)</source>
        <translation>qvd: %1: 백업이 없습니다(폴더 %2)</translation>
    </message>
    <message>
        <source>qvd: the backups of %1, newest first, in %2</source>
        <translation>qvd: %1의 백업 (최신순, 폴더 %2)</translation>
    </message>
    <message>
        <source>qvd: %1 has no backup &apos;%2&apos; (&apos;qvd backups %1&apos; lists them by number and name)</source>
        <translation>qvd: %1: &apos;%2&apos; 백업이 없습니다(번호와 이름은 &apos;qvd backups %1&apos; 명령으로 볼 수 있습니다)</translation>
    </message>
    <message>
        <source>qvd: the backup %1 cannot be read: nothing written</source>
        <translation>qvd: 백업 %1: 읽을 수 없습니다. 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd: %1 holds the bytes of %2 already</source>
        <translation>qvd: %1에 이미 %2의 바이트가 있습니다</translation>
    </message>
    <message>
        <source>restored from %1</source>
        <translation>%1에서 복원했습니다</translation>
    </message>
    <message>
        <source>qvd: %1: nothing written</source>
        <translation>qvd: %1: 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>an empty index (%1)</source>
        <translation>번호가 비어 있습니다 (%1)</translation>
    </message>
    <message>
        <source>%1 is not an index (%2)</source>
        <translation>%1: 번호가 아닙니다 (%2)</translation>
    </message>
    <message>
        <source>the %1 is a text</source>
        <translation>%1은 텍스트여야 합니다</translation>
    </message>
    <message>
        <source>the %1 is %2 in the save, not %3: names cannot be changed</source>
        <translation>%1: 세이브에는 %2, 주어진 것은 %3입니다. 이름은 바꿀 수 없습니다</translation>
    </message>
    <message>
        <source>name of %1</source>
        <translation>%1의 이름</translation>
    </message>
    <message>
        <source>save label</source>
        <translation>세이브 이름</translation>
    </message>
    <message>
        <source>lord&apos;s name</source>
        <translation>군주 이름</translation>
    </message>
    <message>
        <source>unknown column %1</source>
        <translation>알 수 없는 열 %1</translation>
    </message>
    <message>
        <source>the column %1 is there twice</source>
        <translation>%1 열이 두 번 있습니다</translation>
    </message>
    <message>
        <source>the header has no &apos;%1&apos; column</source>
        <translation>머리글에 &apos;%1&apos; 열이 없습니다</translation>
    </message>
    <message>
        <source>this row has %1 cells; the header has %2</source>
        <translation>이 행의 셀은 %1개이고, 머리글은 %2개입니다</translation>
    </message>
    <message>
        <source>%1 is no record (general, knight or city)</source>
        <translation>%1: 레코드가 아닙니다 (general, knight, city 중 하나)</translation>
    </message>
    <message>
        <source>%1 is on line %2 already</source>
        <translation>%1: 이미 %2번째 줄에 있습니다</translation>
    </message>
    <message>
        <source>%1 has no field %2</source>
        <translation>%1에는 %2 필드가 없습니다</translation>
    </message>
    <message>
        <source>there is not enough memory to read it</source>
        <translation>읽을 메모리가 모자랍니다</translation>
    </message>
    <message>
        <source>a quote out of place: a cell with a quote, comma or line break is quoted whole, with each quote in it doubled</source>
        <translation>따옴표가 잘못된 자리에 있습니다: 따옴표, 쉼표, 줄바꿈이 든 셀은 통째로 따옴표로 묶고, 안의 따옴표는 두 번 씁니다</translation>
    </message>
    <message>
        <source>this row has more than %1 cells</source>
        <translation>이 행의 셀이 %1개를 넘습니다</translation>
    </message>
    <message>
        <source>a quoted cell is not closed before the end of the file</source>
        <translation>따옴표로 연 셀이 파일 끝까지 닫히지 않았습니다</translation>
    </message>
    <message>
        <source>the file is empty: it needs a header row (record,index,...)</source>
        <translation>파일이 비어 있습니다: 머리글 행(record,index,...)이 있어야 합니다</translation>
    </message>
    <message>
        <source>a list</source>
        <translation>목록</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>객체</translation>
    </message>
    <message>
        <source>the key %1 is there twice in one object</source>
        <translation>한 객체 안에 %1 키가 두 번 있습니다</translation>
    </message>
    <message>
        <source>expected an object of &quot;general&quot;, &quot;knights&quot; and &quot;cities&quot;</source>
        <translation>&quot;general&quot;, &quot;knights&quot;, &quot;cities&quot;로 된 객체여야 합니다</translation>
    </message>
    <message>
        <source>unknown key %1 (general, knights, cities)</source>
        <translation>알 수 없는 키 %1 (general, knights, cities 중 하나)</translation>
    </message>
    <message>
        <source>expected a list of knights</source>
        <translation>기사의 목록이어야 합니다</translation>
    </message>
    <message>
        <source>expected a list of cities</source>
        <translation>도시의 목록이어야 합니다</translation>
    </message>
    <message>
        <source>expected an object of one of the knights</source>
        <translation>기사 하나의 객체여야 합니다</translation>
    </message>
    <message>
        <source>expected an object of one of the cities</source>
        <translation>도시 하나의 객체여야 합니다</translation>
    </message>
    <message>
        <source>this record has no &quot;index&quot;</source>
        <translation>이 레코드에 &quot;index&quot;가 없습니다</translation>
    </message>
    <message>
        <source>%1 is at %2 already</source>
        <translation>%1: 이미 %2에 있습니다</translation>
    </message>
    <message>
        <source>expected an object of the general block&apos;s fields</source>
        <translation>일반 정보 블록 필드의 객체여야 합니다</translation>
    </message>
    <message>
        <source>objects and lists are nested more than %1 levels deep here</source>
        <translation>여기서 객체와 목록이 %1단계보다 깊게 중첩되어 있습니다</translation>
    </message>
    <message>
        <source>the number %1 is too large for any field</source>
        <translation>숫자 %1: 어느 필드에도 너무 큽니다</translation>
    </message>
    <message>
        <source>this is not UTF-8 text: save the file as UTF-8 (&quot;CSV UTF-8&quot; in a spreadsheet)</source>
        <translation>UTF-8 텍스트가 아닙니다: 파일을 UTF-8로 저장하십시오(스프레드시트에서는 &quot;CSV UTF-8&quot;)</translation>
    </message>
    <message>
        <source>a zero byte: this is not a text file</source>
        <translation>0 바이트가 있습니다: 텍스트 파일이 아닙니다</translation>
    </message>
    <message>
        <source>The following argument was not expected: %1</source>
        <translation>예상하지 않은 인수입니다: %1</translation>
    </message>
    <message>
        <source>The following arguments were not expected: %1</source>
        <translation>예상하지 않은 인수입니다: %1</translation>
    </message>
    <message>
        <source>A subcommand is required</source>
        <translation>명령이 필요합니다: show, export, import, set, diff, backups, restore</translation>
    </message>
    <message>
        <source>%1: %2 required %3 missing</source>
        <translation>%1: 값이 빠졌습니다 (%3 %2개)</translation>
    </message>
    <message>
        <source>%1: %2 not in %3</source>
        <translation>%1: %2 값은 쓸 수 없습니다 (%3 중 하나)</translation>
    </message>
    <message>
        <source>%1 is not a valid integer value</source>
        <translation>%1: 올바른 정수 값이 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not a whole number</source>
        <translation>%1: 정수가 아닙니다</translation>
    </message>
    <message>
        <source>%1 is out of range for %2 (%3)</source>
        <translation>%1: %2의 범위(%3)를 벗어납니다</translation>
    </message>
    <message>
        <source>%1 %2 is given %3 already, at %4</source>
        <translation>%1 %2: 이미 %4에서 주어졌습니다(값 %3)</translation>
    </message>
    <message>
        <source>%1 is not a position in %2 (%3)</source>
        <translation>%1: %2 안의 위치가 아닙니다 (%3)</translation>
    </message>
    <message>
        <source>%1 is ambiguous in %2: the entry %3 (position %4) reads as %5, and position %5 is the entry %6; write %7 or %8</source>
        <translation>%1: %2에서 모호합니다. 항목 %3(위치 %4)도 %5(으)로 읽히는데, 위치 %5의 항목은 %6입니다. %7 또는 %8 중 하나로 쓰십시오</translation>
    </message>
    <message>
        <source>%1 is ambiguous in %2: the entry %3 (position %4) reads as %5, and position %5 lies outside the list; write %6 or %7</source>
        <translation>%1: %2에서 모호합니다. 항목 %3(위치 %4)도 %5(으)로 읽히는데, 위치 %5은(는) 목록 밖입니다. %6 또는 %7 중 하나로 쓰십시오</translation>
    </message>
    <message>
        <source>%1 is ambiguous in %2: more than one entry reads as %3; write %4</source>
        <translation>%1: %2에서 모호합니다. %3(으)로 읽히는 항목이 둘 이상입니다. %4 중 하나로 쓰십시오</translation>
    </message>
    <message>
        <source>the %1 list</source>
        <translation>%1 목록</translation>
    </message>
    <message>
        <source>the city list</source>
        <translation>도시 목록</translation>
    </message>
    <message>
        <source> or </source>
        <translation> 또는 </translation>
    </message>
    <message>
        <source>%1 is more than one entry of %2: write %3</source>
        <translation>%1: %2의 항목 여러 개와 같습니다. %3 중 하나로 쓰십시오</translation>
    </message>
    <message>
        <source>%1 is no entry of %2, and after its # %3</source>
        <translation>%1: %2의 항목이 아니고, # 뒤가 잘못되었습니다: %3</translation>
    </message>
    <message>
        <source>%1, nor an entry of %2</source>
        <translation>%1. %2의 항목도 아닙니다</translation>
    </message>
    <message>
        <source>its size cannot be found</source>
        <translation>크기를 알 수 없습니다</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>파일이 비어 있습니다</translation>
    </message>
    <message>
        <source>the file is %1 bytes long; a save holds at least %2</source>
        <translation>파일이 %1바이트입니다. 세이브는 적어도 %2바이트입니다</translation>
    </message>
    <message>
        <source>the file is %1 bytes long, more than a save can be</source>
        <translation>파일이 %1바이트로, 세이브가 될 수 있는 크기보다 큽니다</translation>
    </message>
    <message>
        <source>there is not enough memory for it</source>
        <translation>메모리가 모자랍니다</translation>
    </message>
    <message>
        <source>it could not be read whole</source>
        <translation>파일을 끝까지 읽을 수 없었습니다</translation>
    </message>
    <message>
        <source>the general block</source>
        <translation>일반 정보 블록</translation>
    </message>
    <message>
        <source>general %1</source>
        <translation>일반 정보 %1</translation>
    </message>
    <message>
        <source>knight %1</source>
        <translation>기사 %1</translation>
    </message>
    <message>
        <source>city %1</source>
        <translation>도시 %1</translation>
    </message>
    <message>
        <source>the general are 0-%1</source>
        <translation>일반 정보는 0-%1</translation>
    </message>
    <message>
        <source>the knights are 0-%1</source>
        <translation>기사는 0-%1</translation>
    </message>
    <message>
        <source>the cities are 0-%1</source>
        <translation>도시는 0-%1</translation>
    </message>
    <message>
        <source>there is no %1 (%2)</source>
        <translation>없는 레코드입니다: %1 (%2)</translation>
    </message>
    <message>
        <source>no knight is named &apos;%1&apos;</source>
        <translation>이름이 &apos;%1&apos;인 기사가 없습니다</translation>
    </message>
    <message>
        <source>no city is named &apos;%1&apos;</source>
        <translation>이름이 &apos;%1&apos;인 도시가 없습니다</translation>
    </message>
    <message>
        <source>the name &apos;%1&apos; is shared by the knights %2: name one by its index</source>
        <translation>기사 %2의 이름이 모두 &apos;%1&apos;입니다: 번호로 가리키십시오</translation>
    </message>
    <message>
        <source>the name &apos;%1&apos; is shared by the cities %2: name one by its index</source>
        <translation>도시 %2의 이름이 모두 &apos;%1&apos;입니다: 번호로 가리키십시오</translation>
    </message>
    <message>
        <source>The system gives no data folder to keep backups in</source>
        <translation>시스템에 백업을 둘 데이터 폴더가 없습니다</translation>
    </message>
    <message>
        <source>The slot could not be read</source>
        <translation>슬롯을 읽을 수 없었습니다</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>일반 파일이 아닙니다</translation>
    </message>
    <message>
        <source>another program kept writing the slot while it was being saved</source>
        <translation>저장하는 동안 다른 프로그램이 계속 슬롯에 썼습니다</translation>
    </message>
    <message>
        <source>another program of the editor&apos;s has been saving this slot for ten seconds and has not finished; try again</source>
        <translation>에디터의 다른 프로그램이 10초째 이 슬롯을 저장하고 있으며 끝나지 않았습니다. 다시 시도하십시오</translation>
    </message>
    <message>
        <source>The backup %1 could not be read</source>
        <translation>백업 %1: 읽을 수 없었습니다</translation>
    </message>
    <message>
        <source>The backup %1 is %2 bytes long; a save holds at least %3</source>
        <translation>백업 %1: %2바이트입니다. 세이브는 적어도 %3바이트입니다</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos;: 올바른 정수 값이 아닙니다</translation>
    </message>
    <message>
        <source>it could not be opened just now</source>
        <translation>방금은 열 수 없었습니다</translation>
    </message>
    <message>
        <source>The disk accepted no more bytes</source>
        <translation>디스크에 더 쓸 수 없었습니다</translation>
    </message>
    <message>
        <source>the file is read-only: it has no write permission for this user (chmod u+w gives it one)</source>
        <translation>읽기 전용 파일입니다: 이 사용자에게 쓰기 권한이 없습니다(chmod u+w로 줄 수 있습니다)</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>폴더입니다</translation>
    </message>
    <message>
        <source>another program holds it (an editor reading or writing it)</source>
        <translation>다른 프로그램이 쓰고 있습니다(읽거나 쓰는 중인 에디터)</translation>
    </message>
    <message>
        <source>Windows error %1</source>
        <translation>Windows 오류 %1</translation>
    </message>
    <message>
        <source>another program holds it, such as a virus scanner, an indexer, OneDrive or the game (%1)</source>
        <translation>바이러스 검사 프로그램, 색인 프로그램, OneDrive, 게임 같은 다른 프로그램이 쓰고 있습니다(%1)</translation>
    </message>
    <message>
        <source>the file is read-only (clear &quot;Read-only&quot; in its Properties to save it)</source>
        <translation>읽기 전용 파일입니다(저장하려면 속성에서 &quot;읽기 전용&quot;을 해제하십시오)</translation>
    </message>
    <message>
        <source>%1 of %2 is given another value already, at %3</source>
        <translation>%2의 %1: 이미 %3에서 다른 값이 주어졌습니다</translation>
    </message>
    <message>
        <source>FIELD=VALUE for the general block (year=1999), knight:INDEX.FIELD=VALUE, knight:NAME.FIELD=VALUE, city:..., knight:*.FIELD=VALUE for every knight, or a rule KIND[FILTER]...FIELD=VALUE</source>
        <translation>일반 정보 블록은 FIELD=VALUE (year=1999), knight:INDEX.FIELD=VALUE, knight:NAME.FIELD=VALUE, city:..., 모든 기사는 knight:*.FIELD=VALUE, 또는 규칙 KIND[FILTER]...FIELD=VALUE</translation>
    </message>
    <message>
        <source>A value is an integer as the window takes one (decimal, or hexadecimal after $ or 0x). A list field&apos;s text is read
as the window reads its drop-down, in this order:
  1. an entry of its list (ASCII letters in any case): month=03 is the entry &quot;03&quot; (position 2), month=12 is
     December, status=현역(IDLE), nation=세르빈왕국, location=a city&apos;s name;
  2. #N, the byte N itself: month=#3 is position 3, shown as &quot;04&quot;;
  3. any other integer N: the entry that reads as N (month=3 is &quot;03&quot;, as a spreadsheet leaves it), refused when
     more than one entry does; where none does, position N (status=2, nation=8).
A position outside the list is taken only when the slot holds it already. The ranges are those of import. A field
is named by its key or by its Korean label, as show prints them (health or 체력).

A rule changes every record of a kind that passes its filters, each in brackets:
  knight[*].FIELD=VALUE                  every knight (city[*], general[*] likewise)
  knight[FIELD OP VALUE]...FIELD=VALUE   the knights that pass every filter; OP is = != &lt; &lt;= &gt; &gt;=
A filter compares a field with a number, a list entry or #N (any byte N), another field of the same record, max or
min; on a list field &lt; and &gt; compare positions in the list. [name=NAME] (or 이름) compares the name, by = and !=.
A rule&apos;s VALUE may be what a filter&apos;s may, or +N / -N, added to the field&apos;s value now; max and min are the field&apos;s
range (255 or 65535, a list&apos;s last position; 0). If any record&apos;s field would leave its range, the whole rule is
refused once, with the records it concerns. Quote a rule for the shell:
  qvd set SLOT &apos;knight[location=차사성].health=max_health&apos; &apos;knight[status=현역(IDLE)][level&lt;50].level=+10&apos;
  qvd set SLOT &apos;city[nation=보르케].money=max&apos; &apos;city[*].food=30000&apos;</source>
        <translation>값은 에디터 창에서처럼 정수입니다(10진수, 또는 $나 0x 뒤의 16진수). 목록 필드의 텍스트는 창의 드롭다운처럼
다음 순서로 읽습니다:
  1. 목록의 항목(ASCII 글자는 대소문자 구분 없이): month=03은 항목 &quot;03&quot;(위치 2), month=12는
     12월, status=현역(IDLE), nation=세르빈왕국, location=도시 이름
  2. #N, 바이트 N 그대로: month=#3은 위치 3이며 &quot;04&quot;로 보입니다
  3. 그 밖의 정수 N: N으로 읽히는 항목(month=3은 스프레드시트가 남기는 대로 &quot;03&quot;). 그런 항목이
     둘 이상이면 거부하고, 하나도 없으면 위치 N입니다(status=2, nation=8).
목록 밖의 위치는 슬롯에 이미 있을 때만 받습니다. 범위는 import와 같습니다. 필드는 show가 보여 주는 대로
키나 한국어 레이블로 가리킵니다(health 또는 체력).

규칙은 한 종류의 레코드 가운데 필터를 모두 통과하는 레코드를 모두 바꿉니다. 필터는 각각 대괄호 안에 씁니다:
  knight[*].FIELD=VALUE                  모든 기사 (city[*], general[*]도 같습니다)
  knight[FIELD OP VALUE]...FIELD=VALUE   모든 필터를 통과하는 기사. OP는 = != &lt; &lt;= &gt; &gt;= 가운데 하나
필터는 필드를 숫자, 목록 항목이나 #N(바이트 N), 같은 레코드의 다른 필드, max나 min과 비교합니다. 목록
필드에서 &lt;와 &gt;는 목록 안의 위치를 비교합니다. [name=NAME](또는 이름)은 이름을 =와 !=로 비교합니다.
규칙의 VALUE에는 필터의 값이 될 수 있는 것, 또는 지금 값에 더할 +N / -N을 씁니다. max와 min은 필드의
범위입니다(255나 65535, 목록의 마지막 위치, 그리고 0). 어느 레코드의 필드라도 범위를 벗어나면 규칙 전체를
관련된 레코드와 함께 한 번 거부합니다. 셸에서는 규칙을 따옴표로 묶으십시오:
  qvd set SLOT &apos;knight[location=차사성].health=max_health&apos; &apos;knight[status=현역(IDLE)][level&lt;50].level=+10&apos;
  qvd set SLOT &apos;city[nation=보르케].money=max&apos; &apos;city[*].food=30000&apos;</translation>
    </message>
    <message>
        <source>the field &apos;%1&apos; is no field of a general</source>
        <translation>&apos;%1&apos; 필드는 일반 정보 블록의 필드가 아닙니다</translation>
    </message>
    <message>
        <source>the field &apos;%1&apos; is no field of a knight</source>
        <translation>&apos;%1&apos; 필드는 기사의 필드가 아닙니다</translation>
    </message>
    <message>
        <source>the field &apos;%1&apos; is no field of a city</source>
        <translation>&apos;%1&apos; 필드는 도시의 필드가 아닙니다</translation>
    </message>
    <message>
        <source>expected [*] or [FIELD OP VALUE] with OP one of = != &lt; &lt;= &gt; &gt;=</source>
        <translation>[*] 또는 [FIELD OP VALUE] 형식이어야 합니다(OP는 = != &lt; &lt;= &gt; &gt;= 가운데 하나)</translation>
    </message>
    <message>
        <source>the filter %1 has no closing ]</source>
        <translation>필터 %1: 닫는 ]가 없습니다</translation>
    </message>
    <message>
        <source>expected KIND[FILTER].FIELD=VALUE with KIND one of general, knight, city</source>
        <translation>KIND[FILTER].FIELD=VALUE 형식이어야 합니다(KIND는 general, knight, city 가운데 하나)</translation>
    </message>
    <message>
        <source>expected .FIELD=VALUE after the filters</source>
        <translation>필터 뒤에 .FIELD=VALUE가 있어야 합니다</translation>
    </message>
    <message>
        <source>the filter has no value</source>
        <translation>필터에 값이 없습니다</translation>
    </message>
    <message>
        <source>a name is compared only by = and !=</source>
        <translation>이름은 =와 !=로만 비교합니다</translation>
    </message>
    <message>
        <source>no value is given for %1</source>
        <translation>%1에 줄 값이 없습니다</translation>
    </message>
    <message>
        <source>%1 is not a relative value: expected +N or -N with N a whole number</source>
        <translation>%1: 상대 값이 아닙니다. +N 또는 -N이어야 합니다(N은 정수)</translation>
    </message>
    <message>
        <source>there is no %1</source>
        <translation>없는 레코드입니다: %1</translation>
    </message>
    <message>
        <source>would leave %1 for %2</source>
        <translation>%2: 범위(%1)를 벗어납니다</translation>
    </message>
    <message>
        <source>%1 (%2 records)</source>
        <translation>%1 (레코드 %2개)</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>파일이나 폴더가 없습니다</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>권한이 없습니다</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>허용되지 않은 작업입니다</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>디스크에 남은 공간이 없습니다</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>디스크 할당량을 넘었습니다</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>읽기 전용 파일 시스템입니다</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>디스크를 읽거나 쓰다가 입출력 오류가 났습니다</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>장치나 자원이 사용 중입니다</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>파일이 사용 중입니다</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>자원을 잠시 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>파일이 이미 있습니다</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>폴더입니다</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>폴더가 아닙니다</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>폴더가 비어 있지 않습니다</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>파일 이름이 너무 깁니다</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>심볼릭 링크가 너무 여러 번 이어집니다</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>열린 파일이 너무 많습니다</translation>
    </message>
    <message>
        <source>Too many open files in system</source>
        <translation>시스템에 열린 파일이 너무 많습니다</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>메모리가 모자랍니다</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>파일이 너무 큽니다</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>다른 장치 사이에는 링크할 수 없습니다</translation>
    </message>
    <message>
        <source>Stale file handle</source>
        <translation>파일 핸들이 더 이상 유효하지 않습니다</translation>
    </message>
    <message>
        <source>The system cannot find the file specified.</source>
        <translation>지정된 파일을 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>The system cannot find the path specified.</source>
        <translation>지정된 경로를 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>Access is denied.</source>
        <translation>액세스가 거부되었습니다</translation>
    </message>
    <message>
        <source>Not enough memory resources are available.</source>
        <translation>메모리가 모자랍니다</translation>
    </message>
    <message>
        <source>The media is write protected.</source>
        <translation>미디어가 쓰기 금지되어 있습니다</translation>
    </message>
    <message>
        <source>The device is not ready.</source>
        <translation>장치가 준비되지 않았습니다</translation>
    </message>
    <message>
        <source>Data error (cyclic redundancy check).</source>
        <translation>데이터 오류(CRC 검사)가 났습니다</translation>
    </message>
    <message>
        <source>The system cannot write to the specified device.</source>
        <translation>지정된 장치에 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>The system cannot read from the specified device.</source>
        <translation>지정된 장치에서 읽을 수 없습니다</translation>
    </message>
    <message>
        <source>A device attached to the system is not functioning.</source>
        <translation>시스템에 연결된 장치가 작동하지 않습니다</translation>
    </message>
    <message>
        <source>The process cannot access the file because it is being used by another process.</source>
        <translation>다른 프로세스가 파일을 사용 중이어서 액세스할 수 없습니다</translation>
    </message>
    <message>
        <source>The process cannot access the file because another process has locked a portion of the file.</source>
        <translation>다른 프로세스가 파일의 일부를 잠가서 액세스할 수 없습니다</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>디스크가 꽉 찼습니다</translation>
    </message>
    <message>
        <source>There is not enough space on the disk.</source>
        <translation>디스크 공간이 부족합니다</translation>
    </message>
    <message>
        <source>The file exists.</source>
        <translation>파일이 이미 있습니다</translation>
    </message>
    <message>
        <source>Cannot create a file when that file already exists.</source>
        <translation>파일이 이미 있어서 만들 수 없습니다</translation>
    </message>
    <message>
        <source>The filename, directory name, or volume label syntax is incorrect.</source>
        <translation>파일 이름, 폴더 이름 또는 볼륨 레이블 구문이 잘못되었습니다</translation>
    </message>
    <message>
        <source>The filename or extension is too long.</source>
        <translation>파일 이름이나 확장명이 너무 깁니다</translation>
    </message>
    <message>
        <source>The directory name is invalid.</source>
        <translation>폴더 이름이 올바르지 않습니다</translation>
    </message>
    <message>
        <source>The network path was not found.</source>
        <translation>네트워크 경로를 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>The specified network name is no longer available.</source>
        <translation>지정된 네트워크 이름을 더 이상 사용할 수 없습니다</translation>
    </message>
    <message>
        <source>qvd: the changes could not be listed: nothing written to %1</source>
        <translation>qvd: 바뀌는 내용을 표준 출력에 쓰지 못했습니다. %1에 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>qvd: standard output could not be written: %1</source>
        <translation>qvd: 표준 출력에 쓸 수 없습니다: %1</translation>
    </message>
    <message>
        <source>the write failed</source>
        <translation>쓰기에 실패했습니다</translation>
    </message>
    <message>
        <source>qvd: another program was writing %1 while qvd saved it, and had written only %2 bytes of it when qvd&apos;s wait for it ended: no whole save, so not kept</source>
        <translation>qvd: 저장하는 동안 다른 프로그램이 %1에 쓰고 있었지만, qvd가 기다리는 동안 %2바이트만 썼습니다. 온전한 세이브가 아니어서 보관하지 않았습니다</translation>
    </message>
    <message>
        <source>The slot is %1 bytes long, more than a save can be</source>
        <translation>슬롯이 %1바이트로, 세이브가 될 수 있는 크기보다 큽니다</translation>
    </message>
    <message>
        <source>the system gives no data folder to keep the writers&apos; lock of the slot in</source>
        <translation>시스템이 슬롯의 쓰기 잠금을 둘 데이터 폴더를 주지 않습니다</translation>
    </message>
    <message>
        <source>the folder of the writers&apos; lock, %1, cannot be made: %2</source>
        <translation>쓰기 잠금 폴더 %1을(를) 만들 수 없습니다: %2</translation>
    </message>
    <message>
        <source>The backup %1 is not a file of ours: %2</source>
        <translation>백업 %1은(는) 이 편집기의 파일이 아닙니다: %2</translation>
    </message>
    <message>
        <source>The backup %1 is %2 bytes long, more than a save can be</source>
        <translation>백업 %1: %2바이트로, 세이브가 될 수 있는 크기보다 큽니다</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>심볼릭 링크입니다</translation>
    </message>
    <message>
        <source>it is a fifo</source>
        <translation>FIFO(이름 있는 파이프)입니다</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>다른 사용자의 것입니다</translation>
    </message>
    <message>
        <source>it is a file of more than one name</source>
        <translation>이름이 둘 이상인 파일(하드 링크)입니다</translation>
    </message>
    <message>
        <source>something else was put in the file&apos;s place while it was being saved (%1): it is left there as it is, and nothing is written</source>
        <translation>저장하는 동안 파일 자리에 다른 것이 놓였습니다(%1). 그것은 그대로 두었고, 아무것도 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>the folder of the writers&apos; lock, %1, is no folder of ours: %2</source>
        <translation>쓰기 잠금 폴더 %1은(는) 이 편집기의 폴더가 아닙니다: %2</translation>
    </message>
    <message>
        <source>the folder of the writers&apos; lock, %1, cannot be opened: %2</source>
        <translation>쓰기 잠금 폴더 %1을(를) 열 수 없습니다: %2</translation>
    </message>
    <message>
        <source>the writers&apos; lock %1 cannot be made: %2</source>
        <translation>쓰기 잠금 파일 %1을(를) 만들 수 없습니다: %2</translation>
    </message>
    <message>
        <source>the writers&apos; lock %1 cannot be opened: %2</source>
        <translation>쓰기 잠금 파일 %1을(를) 열 수 없습니다: %2</translation>
    </message>
    <message>
        <source>the writers&apos; lock %1 is not in a folder of ours: %2</source>
        <translation>쓰기 잠금 파일 %1이(가) 이 편집기의 폴더에 있지 않습니다: %2</translation>
    </message>
    <message>
        <source>the writers&apos; lock %1 is not a file of ours: %2</source>
        <translation>쓰기 잠금 파일 %1은(는) 이 편집기의 파일이 아닙니다: %2</translation>
    </message>
    <message>
        <source>the writers&apos; lock %1 cannot be taken: %2</source>
        <translation>쓰기 잠금 %1을(를) 걸 수 없습니다: %2</translation>
    </message>
    <message>
        <source>general</source>
        <translation>일반 정보</translation>
    </message>
    <message>
        <source>record</source>
        <translation>번호</translation>
    </message>
    <message>
        <source>name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>field</source>
        <translation>키</translation>
    </message>
    <message>
        <source>label</source>
        <translation>항목</translation>
    </message>
    <message>
        <source>old</source>
        <translation>이전 값</translation>
    </message>
    <message>
        <source>new</source>
        <translation>새 값</translation>
    </message>
    <message>
        <source>offset</source>
        <translation>오프셋</translation>
    </message>
    <message>
        <source>where</source>
        <translation>위치</translation>
    </message>
    <message>
        <source>made</source>
        <translation>만든 시각</translation>
    </message>
    <message>
        <source>fields</source>
        <translation>다른 항목</translation>
    </message>
    <message>
        <source>other bytes</source>
        <translation>기타 바이트 차이</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>백업</translation>
    </message>
    <message>
        <source>argument %1 (%2)</source>
        <translation>인수 %1 (%2)</translation>
    </message>
    <message>
        <source>%1, %2 bytes</source>
        <translation>%1, %2바이트</translation>
    </message>
    <message>
        <source>it is %1 bytes long, too large for a save</source>
        <translation>%1바이트로, 세이브 파일이라기에는 너무 큽니다</translation>
    </message>
    <message>
        <source>it is %1 bytes long; a save holds at least %2</source>
        <translation>%1바이트밖에 되지 않습니다. 세이브 파일은 적어도 %2바이트입니다</translation>
    </message>
    <message>
        <source>%1; did you mean: %2</source>
        <translation>%1. 혹시: %2</translation>
    </message>
    <message>
        <source>knights %1 (%2 records)</source>
        <translation>기사 %1 (%2명)</translation>
    </message>
    <message>
        <source>cities %1 (%2 records)</source>
        <translation>도시 %1 (%2곳)</translation>
    </message>
    <message>
        <source>before the general block</source>
        <translation>일반 정보 블록 앞</translation>
    </message>
    <message>
        <source>general block</source>
        <translation>일반 정보 블록</translation>
    </message>
    <message>
        <source>after the city table</source>
        <translation>도시 표 뒤</translation>
    </message>
    <message>
        <source>between the tables</source>
        <translation>표 사이</translation>
    </message>
    <message>
        <source>, bytes %1-%2</source>
        <translation>, 바이트 %1-%2</translation>
    </message>
    <message>
        <source>, byte %1</source>
        <translation>, 바이트 %1</translation>
    </message>
    <message>
        <source>, only in the first</source>
        <translation>, 첫 번째에만 있음</translation>
    </message>
    <message>
        <source>, only in the second</source>
        <translation>, 두 번째에만 있음</translation>
    </message>
    <message>
        <source>qvd: %1 is in a folder Windows protects, where qvd may make no file: qvd writes the game&apos;s own copy, %2, which the game reads from then on</source>
        <translation>qvd: %1: Windows가 보호하는 폴더에 있어 qvd가 파일을 만들 수 없습니다. 게임이 쓰는 사본인 %2에 씁니다. 게임은 그 뒤로 이 사본을 읽습니다</translation>
    </message>
</context>
</TS>
