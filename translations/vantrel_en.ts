<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>バージョン情報</source>
        <translation>About Vantrel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CCommandLine</name>
    <message>
        <source>OUT</source>
        <translation>OUT</translation>
    </message>
    <message>
        <source>--range: all か marks を指定してください</source>
        <translation>--range: give all or marks</translation>
    </message>
    <message>
        <source>--export と印刷は同時に指定できません</source>
        <translation>--export cannot be combined with printing</translation>
    </message>
    <message>
        <source>--export には書き出すファイル OUT と読み込むキャプチャ FILE が必要です</source>
        <translation>--export needs the file to write, OUT, and the capture to read, FILE</translation>
    </message>
    <message>
        <source>RS-232C ラインモニタ</source>
        <translation>RS-232C line monitor</translation>
    </message>
    <message>
        <source>このヘルプを表示します。</source>
        <translation>Show this help.</translation>
    </message>
    <message>
        <source>バージョンを表示します。</source>
        <translation>Show the version.</translation>
    </message>
    <message>
        <source>FILE を印刷して終了します。</source>
        <translation>Print FILE and exit.</translation>
    </message>
    <message>
        <source>FILE を OUT.pdf に印刷して終了します。</source>
        <translation>Print FILE to OUT.pdf and exit.</translation>
    </message>
    <message>
        <source>開くキャプチャファイル (.vtr)。</source>
        <translation>Capture file (.vtr) to open.</translation>
    </message>
    <message>
        <source>--export で: 書き出すファイル。</source>
        <translation>With --export: the file to write.</translation>
    </message>
    <message>
        <source>印刷するキャプチャファイルが指定されていません</source>
        <translation>no capture file to print</translation>
    </message>
    <message>
        <source>--pages は印刷するときだけ指定できます</source>
        <translation>--pages is only used when printing</translation>
    </message>
    <message>
        <source>開けるキャプチャファイルは 1 つだけです</source>
        <translation>only one capture file can be opened</translation>
    </message>
    <message>
        <source>ページ N だけ、またはページ FROM から TO までを印刷します。</source>
        <translation>Print only page N, or pages FROM to TO.</translation>
    </message>
    <message>
        <source>--pages: N か FROM-TO の形で指定してください (例: 3 または 2-5)</source>
        <translation>--pages: expected N or FROM-TO, e.g. 3 or 2-5</translation>
    </message>
    <message>
        <source>このプログラムを $XDG_DATA_HOME の下でデスクトップに登録して (ランチャー、.vtr のファイルの種類、アイコン) 終了します。root 権限なしで入れた場合に使います。</source>
        <translation>Register this program with your desktop (launcher, .vtr file type, icons) under $XDG_DATA_HOME, for a copy installed without root, and exit.</translation>
    </message>
    <message>
        <source>--install-desktop-entry は単独で指定してください</source>
        <translation>--install-desktop-entry takes no other arguments</translation>
    </message>
    <message>
        <source>FILE を %1 のいずれかの形式で OUT に書き出して終了します。</source>
        <translation>Export FILE to OUT in one of the formats %1 and exit.</translation>
    </message>
    <message>
        <source>--export: %1 のいずれかを指定してください</source>
        <translation>--export: give one of %1</translation>
    </message>
    <message>
        <source>--protocol gap で: フレームを区切るアイドル時間 (1 から 16777215 ミリ秒、省略時 %1)。</source>
        <translation>With --protocol gap: the idle time that ends a frame (1 to 16777215 milliseconds, %1 when not given).</translation>
    </message>
    <message>
        <source>--protocol lines で: フレームの終わりのバイト列。16 進 (例: 0D0A、03)、または CRLF、CR、LF (省略時 CRLF)。</source>
        <translation>With --protocol lines: the bytes that end a frame, in hexadecimal (for example 0D0A, 03), or CRLF, CR, LF (CRLF when not given).</translation>
    </message>
    <message>
        <source>--protocol、--gap と --terminator は --export frames か pcap と共に指定してください</source>
        <translation>--protocol, --gap and --terminator are only used with --export frames or pcap</translation>
    </message>
    <message>
        <source>ja</source>
        <translation>en</translation>
    </message>
    <message>
        <source>--gap は --protocol gap と共に指定してください</source>
        <translation>--gap is only used with --protocol gap</translation>
    </message>
    <message>
        <source>--terminator は --protocol lines と共に指定してください</source>
        <translation>--terminator is only used with --protocol lines</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>モニタ装置のドライバ: %1、または D2XX ライブラリのパス。省略時はシステムのライブラリパスにある FTDI の libftd2xx.so、なければ libftdi。使用中のドライバはステータスバーに表示されます。</source>
        <translation>Driver of the monitor box: %1, or the path of a D2XX library. Without it: FTDI&apos;s libftd2xx.so from the system&apos;s library paths, else libftdi. The status bar names the driver in use.</translation>
    </message>
    <message>
        <source>--driver: %1 がありません。%2 か D2XX ライブラリのパスを指定してください。</source>
        <translation>--driver: %1 does not exist. Give %2 or the path of a D2XX library.</translation>
    </message>
    <message>
        <source>%1 は 1 回だけ指定してください</source>
        <translation>%1 may be given only once</translation>
    </message>
    <message>
        <source>%1 に空の値は指定できません</source>
        <translation>%1 needs a value that is not empty</translation>
    </message>
    <message>
        <source>印刷できるキャプチャファイルは 1 つだけです</source>
        <translation>Only one capture file can be printed</translation>
    </message>
    <message>
        <source>ウィンドウなしでモニタ装置から OUT に記録します (- は標準出力)。SIGINT、SIGTERM、SIGHUP で終了します。</source>
        <translation>Record from the monitor box into OUT without a window (- is standard output). SIGINT, SIGTERM and SIGHUP end it.</translation>
    </message>
    <message>
        <source>--record で: S 秒後に記録を終えます。</source>
        <translation>With --record: stop after S seconds.</translation>
    </message>
    <message>
        <source>--record で: N ワードを記録したら終えます。</source>
        <translation>With --record: stop after N words.</translation>
    </message>
    <message>
        <source>--record で: ファイルが MB メガバイト (size) か S 秒 (duration) になるたびに番号と開始時刻の付いた次のファイルに移り、最新の N 個 (files) だけを残します。</source>
        <translation>With --record: go on in the next file, named with a running number and its start time, whenever a file reaches MB megabytes (size) or S seconds (duration), keeping only the newest N files (files).</translation>
    </message>
    <message>
        <source>--record で: モニタ設定に代えてこのボーレートで記録します。</source>
        <translation>With --record: record at this baud rate instead of the monitor settings.</translation>
    </message>
    <message>
        <source>--record で: データ長 7 か 8。</source>
        <translation>With --record: data length 7 or 8.</translation>
    </message>
    <message>
        <source>--record で: パリティ none、odd、even。</source>
        <translation>With --record: parity none, odd or even.</translation>
    </message>
    <message>
        <source>--record で: ストップビット 1 か 2。</source>
        <translation>With --record: stop bits 1 or 2.</translation>
    </message>
    <message>
        <source>--record で: トリガー (何度でも指定可)。例: on=hex:0D0A,side=rxd,action=stop,after=1000。条件 on=hex:HEX、text:文字、parity、framing、break、edge:LINE[:rise|fall]、pause:MS、silence:S、frame-error、exception、slow:MS; 動作 action=mark、stop、snapshot と after=N。</source>
        <translation>With --record: a trigger (may be repeated), for example on=hex:0D0A,side=rxd,action=stop,after=1000. Conditions on=hex:HEX, text:TEXT, parity, framing, break, edge:LINE[:rise|fall], pause:MS, silence:S, frame-error, exception, slow:MS; actions action=mark, stop, snapshot with after=N.</translation>
    </message>
    <message>
        <source>--record は書き出しや印刷と同時に指定できません</source>
        <translation>--record cannot be combined with exporting or printing</translation>
    </message>
    <message>
        <source>--record にはキャプチャファイルを指定できません</source>
        <translation>--record takes no capture file</translation>
    </message>
    <message>
        <source>--duration、--words、--ring、--format、--baud、--data、--parity、--stop と --trigger は --record と共に指定してください</source>
        <translation>--duration, --words, --ring, --format, --baud, --data, --parity, --stop and --trigger are only used with --record</translation>
    </message>
    <message>
        <source>--duration: 1 以上の秒数を指定してください</source>
        <translation>--duration: give a number of seconds, 1 or more</translation>
    </message>
    <message>
        <source>--words: 1 以上のワード数を指定してください</source>
        <translation>--words: give a number of words, 1 or more</translation>
    </message>
    <message>
        <source>--ring: size:MB、duration:S、files:N をコンマで区切って指定してください (例: duration:3600,files:168)</source>
        <translation>--ring: give size:MB, duration:S, files:N separated by commas (for example duration:3600,files:168)</translation>
    </message>
    <message>
        <source>--ring: size か duration を指定してください</source>
        <translation>--ring: give size or duration</translation>
    </message>
    <message>
        <source>--ring は標準出力 (-) には指定できません</source>
        <translation>--ring cannot be used with standard output (-)</translation>
    </message>
    <message>
        <source>--format: vtr か pcap を指定してください</source>
        <translation>--format: give vtr or pcap</translation>
    </message>
    <message>
        <source>--baud: %1 のいずれかを指定してください</source>
        <translation>--baud: give one of %1</translation>
    </message>
    <message>
        <source>--data: 7 か 8 を指定してください</source>
        <translation>--data: give 7 or 8</translation>
    </message>
    <message>
        <source>--parity: none、odd、even のいずれかを指定してください</source>
        <translation>--parity: give none, odd or even</translation>
    </message>
    <message>
        <source>--stop: 1 か 2 を指定してください</source>
        <translation>--stop: give 1 or 2</translation>
    </message>
    <message>
        <source>--trigger %1 には --protocol が必要です</source>
        <translation>--trigger %1 needs --protocol</translation>
    </message>
    <message>
        <source>--trigger %1 には --protocol modbus-rtu か modbus-ascii が必要です</source>
        <translation>--trigger %1 needs --protocol modbus-rtu or modbus-ascii</translation>
    </message>
    <message>
        <source>vantrel-extcap を Wireshark のユーザー用 extcap フォルダー (~/.local/lib/wireshark/extcap) にリンクして終了します。Wireshark のキャプチャインターフェースに装置が並びます。</source>
        <translation>Links vantrel-extcap into Wireshark&apos;s extcap folder of the user (~/.local/lib/wireshark/extcap) and exits. The boxes are then listed among Wireshark&apos;s capture interfaces.</translation>
    </message>
    <message>
        <source>--install-extcap は単独で指定してください</source>
        <translation>Give --install-extcap alone</translation>
    </message>
    <message>
        <source>最初の装置の代わりに、このシリアル番号 (または --list-devices の番号) の装置を開きます。装置ごとに 1 つずつ起動できます。</source>
        <translation>Open the box of this serial number (or this index of --list-devices) instead of the first. One Vantrel runs per box.</translation>
    </message>
    <message>
        <source>届く装置 (ドライバ、シリアル番号、説明、使用中か) を一覧にして終了します。</source>
        <translation>List every box that can be reached (driver, serial number, description, whether it is busy) and exit.</translation>
    </message>
    <message>
        <source>--list-devices と一緒に指定できるのは --driver とそのオプションだけです</source>
        <translation>--list-devices takes only --driver and its options</translation>
    </message>
    <message>
        <source>--export と --stats で: すべてのワード、または最初のマークから最後のマークまで。</source>
        <translation>With --export and --stats: every word, or the first to the last mark.</translation>
    </message>
    <message>
        <source>FILE の統計 (ワード数、方向ごとのバイト数と P/F、アイドル時間、制御線の変化、推定の長さ、最も多い秒、アイドル時間の分布) を表示して終了します。</source>
        <translation>Prints the statistics of FILE (words, bytes and P/F per direction, idle times, control-line changes, estimated duration, busiest second, idle-time histogram) and exits.</translation>
    </message>
    <message>
        <source>--format: text か json を指定してください</source>
        <translation>--format: give text or json</translation>
    </message>
    <message>
        <source>--stats で数えるキャプチャファイルは 1 つだけです</source>
        <translation>--stats counts one capture file only</translation>
    </message>
    <message>
        <source>--range は --export か --stats と共に指定してください</source>
        <translation>Give --range together with --export or --stats</translation>
    </message>
    <message>
        <source>--record で: vtr (キャプチャファイル) か pcap (Wireshark)。省略時は OUT の拡張子から、ほかは vtr。--stats で: 表示の形式、テキスト (text、省略時) か JSON (json)。</source>
        <translation>With --record: vtr (a capture file) or pcap (Wireshark); without it, from the extension of OUT, else vtr. With --stats: the form of the figures, text (the default) or JSON (json).</translation>
    </message>
    <message>
        <source>--format は --record か --stats と共に指定してください</source>
        <translation>--format needs --record or --stats</translation>
    </message>
    <message>
        <source>--export frames か pcap で: フレーム ペインのフィルタと同じ条件 (tx, rx, err, unit=N, fn=N, rt&gt;N, 文字列) をすべて満たすフレームだけを書き出します。</source>
        <translation>With --export frames or pcap: writes only the frames that meet every condition, as in the frames pane&apos;s filter (tx, rx, err, unit=N, fn=N, rt&gt;N, text).</translation>
    </message>
    <message>
        <source>--filter は --export と共に指定してください</source>
        <translation>--filter goes with --export</translation>
    </message>
    <message>
        <source>--filter は --export frames か、--protocol を指定した --export pcap と共に指定してください</source>
        <translation>--filter goes with --export frames, or with --export pcap and --protocol</translation>
    </message>
    <message>
        <source>--export frames と pcap、--stats で: フレームの区切り方、%1 のいずれか。gap はアイドル時間 (--gap)、lines は終端のバイト列 (--terminator) で区切ります。frames の省略時は gap。--stats はそのフレームの統計も表示します。</source>
        <translation>With --export frames and pcap, and --stats: how the capture is cut into frames, one of %1. gap cuts at idle times (--gap), lines at a terminating byte sequence (--terminator). frames uses gap when none is given. --stats then also prints the figures of the frames.</translation>
    </message>
    <message>
        <source>--stats と一緒に指定できるのは --range、--format、--protocol、--gap と --terminator だけです</source>
        <translation>--stats takes only --range, --format, --protocol, --gap and --terminator</translation>
    </message>
    <message>
        <source>--protocol、--gap と --terminator は --export、--record か --stats と共に指定してください</source>
        <translation>--protocol, --gap and --terminator are only used with --export, --record or --stats</translation>
    </message>
</context>
<context>
    <name>CDialogFindBytes</name>
    <message>
        <source>バイト列の検索</source>
        <translation>Find Byte Sequence</translation>
    </message>
    <message>
        <source>16進数 (0D 0A)</source>
        <translation>Hexadecimal (0D 0A)</translation>
    </message>
    <message>
        <source>文字列 (\r \n \xHH も可)</source>
        <translation>Text (\r \n \xHH allowed)</translation>
    </message>
    <message>
        <source>大文字と小文字を区別しない</source>
        <translation>Ignore case</translation>
    </message>
    <message>
        <source>TXD と RXD</source>
        <translation>TXD and RXD</translation>
    </message>
    <message>
        <source>バイト列:</source>
        <translation>Sequence:</translation>
    </message>
    <message>
        <source>方向:</source>
        <translation>Direction:</translation>
    </message>
    <message>
        <source>ヒット数:</source>
        <translation>Hits:</translation>
    </message>
    <message>
        <source>前を検索</source>
        <translation>Find Previous</translation>
    </message>
    <message>
        <source>次を検索</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>1 ～ %1 バイトの16進数を、00 ～ FF の組を空白で区切って入力してください (例: 0D 0A)。</source>
        <translation>Enter 1 to %1 hexadecimal bytes, 00 to FF, separated by blanks (for example 0D 0A).</translation>
    </message>
    <message>
        <source>1 ～ %1 文字を入力してください。使える文字は U+0000 ～ U+00FF と半角カタカナです。</source>
        <translation>Enter 1 to %1 characters: U+0000 to U+00FF and half-width katakana.</translation>
    </message>
    <message>
        <source>入力エラー</source>
        <translation>Input Error</translation>
    </message>
    <message>
        <source>%1 件</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1 件以上 (数えています... %2%)</source>
        <translation>%1 or more (counting... %2%)</translation>
    </message>
</context>
<context>
    <name>CDialogGoTo</name>
    <message>
        <source>ジャンプ</source>
        <translation>Go To</translation>
    </message>
    <message>
        <source>ワード番号(&amp;N)</source>
        <translation>Word &amp;number</translation>
    </message>
    <message>
        <source>推定時刻(&amp;T)</source>
        <translation>Estimated &amp;time</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ワードがありません。</source>
        <translation>There are no words.</translation>
    </message>
    <message>
        <source>0 ～ %1 のワード番号</source>
        <translation>Word number 0 to %1</translation>
    </message>
    <message>
        <source>開始からの秒 (12.5) または 時:分:秒 (1:02:03.5)</source>
        <translation>Seconds from the start (12.5) or h:mm:ss (1:02:03.5)</translation>
    </message>
    <message>
        <source>0 ～ %1 のワード番号を入力してください。</source>
        <translation>Enter a word number from 0 to %1.</translation>
    </message>
    <message>
        <source>時刻は秒 (例: 12.5) または 時:分:秒 (例: 1:02:03.5) で入力してください。</source>
        <translation>Enter the time in seconds (e.g. 12.5) or as h:mm:ss (e.g. 1:02:03.5).</translation>
    </message>
</context>
<context>
    <name>CDialogMonitorSetting</name>
    <message>
        <source>モニタ設定</source>
        <translation>Monitor Settings</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>通信速度</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>データ長</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>パリティ</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>ストップビット</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>装置</source>
        <translation>Box</translation>
    </message>
</context>
<context>
    <name>CDialogSearch</name>
    <message>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>文字列</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>10進数</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>16進数</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>上候補</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下候補</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CDialogTriggers</name>
    <message>
        <source>トリガー</source>
        <translation>Triggers</translation>
    </message>
    <message>
        <source>条件: on=hex:0D0A、text:OK、parity、framing、break、edge:cts[:rise|fall]、pause:MS、silence:S、frame-error、exception、slow:MS
側: side=txd|rxd|any    動作: action=mark (マーク) か action=stop,after=N (N ワード後に停止)
ヒットしたワードにはマークが付きます。F6 で次のマークに移ります。</source>
        <translation>Conditions: on=hex:0D0A, text:OK, parity, framing, break, edge:cts[:rise|fall], pause:MS, silence:S, frame-error, exception, slow:MS
Side: side=txd|rxd|any    Actions: action=mark (mark) or action=stop,after=N (stop N words later)
The words that hit are marked. F6 moves to the next mark.</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>フレームの区切り方:</source>
        <translation>Framing:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ja</source>
        <translation>en</translation>
    </message>
    <message>
        <source>スナップショットは vantrel --record だけで使えます。</source>
        <translation>Snapshots are only taken by vantrel --record.</translation>
    </message>
    <message>
        <source>%1 にはフレームの区切り方が必要です。</source>
        <translation>%1 needs a framing rule.</translation>
    </message>
    <message>
        <source>%1 には modbus-rtu か modbus-ascii が必要です。</source>
        <translation>%1 needs modbus-rtu or modbus-ascii.</translation>
    </message>
</context>
<context>
    <name>CDialogViewSetting</name>
    <message>
        <source>表示設定</source>
        <translation>View Settings</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>フォントサイズ</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>表示列数</source>
        <translation>Columns</translation>
    </message>
</context>
<context>
    <name>CExportCommands</name>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>%1 を書き出しています...</source>
        <translation>Exporting %1...</translation>
    </message>
    <message>
        <source>%1 に書き出せませんでした。
%2</source>
        <translation>Could not export to %1.
%2</translation>
    </message>
    <message>
        <source>%1 を書き出しました (%2)。</source>
        <translation>Exported %1 (%2).</translation>
    </message>
    <message>
        <source>%1 の書き出しを取り消しました。</source>
        <translation>Export of %1 cancelled.</translation>
    </message>
</context>
<context>
    <name>CExportDialog</name>
    <message>
        <source>エクスポート</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>すべてのワード(&amp;A)</source>
        <translation>&amp;All words</translation>
    </message>
    <message>
        <source>最初のマークから最後のマークまで(&amp;M)</source>
        <translation>From the first to the last &amp;mark</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>形式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>範囲</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>フレーム ペインのフィルタを通るフレームだけ(&amp;L)</source>
        <translation>Only the frames the frames pane&apos;s fi&amp;lter passes</translation>
    </message>
    <message>
        <source>フレーム ペインのフィルタが表示するフレームだけを書き出します</source>
        <translation>Writes only the frames the frames pane&apos;s filter shows</translation>
    </message>
</context>
<context>
    <name>CFileCommands</name>
    <message>
        <source>メモリが足りないため、読み込めませんでした。</source>
        <translation>There was not enough memory to read it.</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>%1 を読み込んでいます...</source>
        <translation>Reading %1...</translation>
    </message>
    <message>
        <source>%1 を開けませんでした。
%2</source>
        <translation>Could not open %1.
%2</translation>
    </message>
    <message>
        <source>%1 を保存しています...</source>
        <translation>Saving %1...</translation>
    </message>
    <message>
        <source>%1 に保存できませんでした。
%2</source>
        <translation>Could not save to %1.
%2</translation>
    </message>
    <message>
        <source>%1 は受信データを記録しているファイルのため、そこには保存できません。別の名前を指定してください。</source>
        <translation>%1 is a file that keeps received data, so the capture cannot be saved there. Please choose another name.</translation>
    </message>
    <message>
        <source>%1 が他のプログラムによって短くされたため、%2 語のうち後ろの %3 語が読めなくなりました。
読める %4 語を残しました。</source>
        <translation>Another program has shortened %1: of its %2 words, the last %3 can no longer be read.
The %4 words that can be read were kept.</translation>
    </message>
</context>
<context>
    <name>CFileListTexts</name>
    <message>
        <source>ドライブ</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 ファイル</source>
        <translation>%1 File</translation>
    </message>
</context>
<context>
    <name>CFindCommands</name>
    <message>
        <source>ワード %1 ～ %2 (%3) に見つかりました。</source>
        <translation>Found at words %1 to %2 (%3).</translation>
    </message>
</context>
<context>
    <name>CFrameFigures</name>
    <message>
        <source>フレームと応答時間 (フレームペインのプロトコル)</source>
        <translation>Frames and response times (protocol of the frames pane)</translation>
    </message>
    <message>
        <source>フレーム: %1、エラーのあるフレーム: %2
要求: %3、応答: %4 (例外 %5)、タイムアウト: %6、CRC エラー: %7</source>
        <translation>Frames: %1, frames with an error: %2
Requests: %3, responses: %4 (exceptions %5), timeouts: %6, CRC errors: %7</translation>
    </message>
    <message>
        <source> (集計中...)</source>
        <translation> (counting...)</translation>
    </message>
</context>
<context>
    <name>CFramesModel</name>
    <message>
        <source>間隔</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>≈時刻(秒)</source>
        <translation>≈Time (s)</translation>
    </message>
    <message>
        <source>前から(ms)</source>
        <translation>Δt (ms)</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Dir.</translation>
    </message>
    <message>
        <source>長さ</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>プロトコル</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>応答(ms)</source>
        <translation>Resp. (ms)</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>ユニット %1: %2</source>
        <translation>Unit %1: %2</translation>
    </message>
    <message>
        <source>フレーム %1 (%2, %3 バイト, ワード %4-%5)</source>
        <translation>Frame %1 (%2, %3 bytes, words %4-%5)</translation>
    </message>
    <message>
        <source>状態: %1</source>
        <translation>Status: %1</translation>
    </message>
    <message>
        <source>≈開始 %1 秒, 長さ %2 ms</source>
        <translation>≈Start %1 s, duration %2 ms</translation>
    </message>
    <message>
        <source>フレーム %1 への応答</source>
        <translation>Response to frame %1</translation>
    </message>
    <message>
        <source>応答時間 %1 ms</source>
        <translation>Response time %1 ms</translation>
    </message>
</context>
<context>
    <name>CFramesPane</name>
    <message>
        <source>フレーム</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>フレーム一覧(&amp;F)</source>
        <translation>&amp;Frames</translation>
    </message>
    <message>
        <source>フレーム一覧の表示/非表示</source>
        <translation>Show or hide the frames list</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>間隔</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>フレームに区切る規則</source>
        <translation>How the capture is cut into frames</translation>
    </message>
    <message>
        <source>この長さ以上の無通信でフレームを区切ります</source>
        <translation>An idle time at least this long ends a frame</translation>
    </message>
    <message>
        <source>行の終わり: CRLF, CR, LF または 16 進のバイト (0D0A)</source>
        <translation>End of a line: CRLF, CR, LF or hexadecimal bytes (0D0A)</translation>
    </message>
    <message>
        <source>フィルタ</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>空白で区切った条件をすべて満たすフレームだけを表示します:
tx, rx  方向
err  エラーのあるフレーム
unit=N  Modbus のユニット番号
fn=N  Modbus のファンクション (例外応答を含む)
rt&gt;N  応答時間が N ms を超える応答
そのほかの語、&quot;引用した文字列&quot;  内容に含む文字列</source>
        <translation>Shows only the frames that meet every condition, separated by spaces:
tx, rx  direction
err  frames with an error
unit=N  Modbus unit address
fn=N  Modbus function (exception replies included)
rt&gt;N  responses that took more than N ms
any other word, &quot;quoted text&quot;  text the summary contains</translation>
    </message>
    <message>
        <source>「%1」が読めません</source>
        <translation>Cannot read &quot;%1&quot;</translation>
    </message>
    <message>
        <source>解析中 %1%</source>
        <translation>Decoding %1%</translation>
    </message>
    <message>
        <source>フィルタ中 %1%</source>
        <translation>Filtering %1%</translation>
    </message>
    <message>
        <source>%1 フレーム</source>
        <translation>%1 frames</translation>
    </message>
    <message>
        <source>取引</source>
        <translation>Transactions</translation>
    </message>
</context>
<context>
    <name>CJournalRecovery</name>
    <message>
        <source>前回、保存されずに終了したモニタの受信データが残っています。
%1 ワード、最終更新 %2
%3

開くと無題のキャプチャとして表示します。残しておくと次回の起動時にもう一度確認します。</source>
        <translation>Data received while monitoring was left unsaved when Vantrel last ended.
%1 words, last changed %2
%3

Open shows it as an untitled capture. Keep asks again at the next start.</translation>
    </message>
    <message>
        <source>%1 を削除できませんでした。
%2</source>
        <translation>Could not delete %1.
%2</translation>
    </message>
    <message>
        <source>受信データを復元しています...</source>
        <translation>Recovering the received data...</translation>
    </message>
    <message>
        <source>%1 を開けませんでした。
%2</source>
        <translation>Could not open %1.
%2</translation>
    </message>
    <message>
        <source>受信データを記録するフォルダー %1 は使えないため、そこに残っているデータは開きません。
%2</source>
        <translation>The folder %1 for keeping received data cannot be used, so the data left there is not opened.
%2</translation>
    </message>
    <message>
        <source>次の受信データのファイルは開けないため、そのままにしました。%1</source>
        <translation>These files of received data cannot be opened and were left as they are:%1</translation>
    </message>
    <message>
        <source>最終更新 %1 の %2 ワードを削除します。元に戻せません。</source>
        <translation>The %2 words last updated %1 will be deleted. This cannot be undone.</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>レディ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>モニタ装置のドライバ</source>
        <translation>Driver of the monitor box</translation>
    </message>
</context>
<context>
    <name>CMarksModel</name>
    <message>
        <source>アイドル時間 %1</source>
        <translation>Idle time %1</translation>
    </message>
    <message>
        <source>種別なし 0x%1</source>
        <translation>No kind 0x%1</translation>
    </message>
    <message>
        <source>≈%1 秒</source>
        <translation>≈%1 s</translation>
    </message>
    <message>
        <source>ワード番号</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>推定時刻</source>
        <translation>Estimated time</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>コメント</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>CMarksPane</name>
    <message>
        <source>マーク一覧 (集めています... %1%)</source>
        <translation>Marks (collecting... %1%)</translation>
    </message>
    <message>
        <source>マーク一覧 (%1 件)</source>
        <translation>Marks (%1)</translation>
    </message>
</context>
<context>
    <name>CMonitorSession</name>
    <message>
        <source>ドライバなし</source>
        <translation>No driver</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>メモリが不足したため、モニタを停止しました。
それまでに受信したデータは保持されています。</source>
        <translation>Monitoring stopped because the memory ran out.
The data received until then is kept.</translation>
    </message>
    <message>
        <source>モニタ装置との接続が切れました。モニタを停止しました。
それまでに受信したデータは保持されています。</source>
        <translation>The connection to the monitor box was lost. Monitoring stopped.
The data received until then is kept.</translation>
    </message>
    <message>
        <source>%1
（%2）</source>
        <translation>%1
(%2)</translation>
    </message>
    <message>
        <source>受信データを記録するファイルを %1 に作成できないため、モニタを開始できません。
%2</source>
        <translation>Monitoring cannot start: the file that records the received data cannot be created in %1.
%2</translation>
    </message>
    <message>
        <source>受信データを記録するファイル %1 に書き込めないため、モニタを停止しました。
%2
それまでに受信したデータは保持されています。保存してください。</source>
        <translation>Monitoring stopped: the file that records the received data, %1, cannot be written.
%2
The data received until then is kept. Please save it.</translation>
    </message>
    <message>
        <source>受信データを記録するフォルダー %1 は使えません。
%2</source>
        <translation>The folder %1 for keeping received data cannot be used.
%2</translation>
    </message>
    <message>
        <source>%1
モニタを停止しました。それまでに受信したデータは保持されています。</source>
        <translation>%1
Monitoring stopped. The data received until then is kept.</translation>
    </message>
    <message>
        <source>受信データを記録するファイル %1 への書き込みが受信に追いつかないため、モニタを停止しました。
ディスクへの書き込みを待つデータが %2 MB を超えました。
それまでに受信したデータは保持されています。</source>
        <translation>Monitoring was stopped because writing to the file %1 that records the received data cannot keep up with the line.
More than %2 MB of data were waiting to be written to the disk.
The data received until then is kept.</translation>
    </message>
    <message>
        <source>受信データの表示が受信に追いつかないため、モニタを停止しました。
表示を待つデータが %1 MB を超えました。
それまでに受信したデータは保持されています。</source>
        <translation>Monitoring was stopped because the display cannot keep up with the received data.
More than %1 MB of data were waiting to be displayed.
The data received until then is kept.</translation>
    </message>
</context>
<context>
    <name>CNotFoundNotice</name>
    <message>
        <source>見つかりませんでした。</source>
        <translation>Not found.</translation>
    </message>
</context>
<context>
    <name>COverviewStrip</name>
    <message>
        <source>行 %1 - %2 (ワード %3 - %4)</source>
        <translation>Rows %1 - %2 (words %3 - %4)</translation>
    </message>
    <message>
        <source>≈%1 - %2 秒</source>
        <translation>≈%1 - %2 s</translation>
    </message>
    <message>
        <source>TXD %1 バイト、RXD %2 バイト
P/F %3、ブレーク %4、マーク %5、制御線の変化 %6</source>
        <translation>TXD %1 bytes, RXD %2 bytes
P/F %3, breaks %4, marks %5, control-line changes %6</translation>
    </message>
</context>
<context>
    <name>CPrintCommands</name>
    <message>
        <source>印刷を開始できませんでした。</source>
        <translation>Printing could not be started.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>印刷しています... %1 / %2 ページ</source>
        <translation>Printing... page %1 of %2</translation>
    </message>
    <message>
        <source>%1 ページを印刷します。よろしいですか?
一部だけを印刷するには、ページ範囲を指定してください。</source>
        <translation>This prints %1 pages. Print them?
To print a part only, choose a page range.</translation>
    </message>
    <message>
        <source>%1 に書き込めませんでした。
%2</source>
        <translation>Could not write %1.
%2</translation>
    </message>
</context>
<context>
    <name>CPrintPreviewDialog</name>
    <message>
        <source>印刷プレビュー</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>印刷(&amp;P)...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>ページ設定(&amp;U)...</source>
        <translation>Page Set&amp;up...</translation>
    </message>
    <message>
        <source>先頭ページ</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>前ページ(&amp;V)</source>
        <translation>Pre&amp;vious page</translation>
    </message>
    <message>
        <source>次ページ(&amp;N)</source>
        <translation>&amp;Next page</translation>
    </message>
    <message>
        <source>最終ページ</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>縮小(&amp;O)</source>
        <translation>Zoom &amp;out</translation>
    </message>
    <message>
        <source>拡大(&amp;I)</source>
        <translation>Zoom &amp;in</translation>
    </message>
    <message>
        <source>幅に合わせる</source>
        <translation>Fit width</translation>
    </message>
    <message>
        <source>ページ全体</source>
        <translation>Fit page</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source> / %1 ページ </source>
        <translation> / %1 pages </translation>
    </message>
</context>
<context>
    <name>CProtocolSuggestion</name>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>この提案を閉じます</source>
        <translation>Dismiss this suggestion</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 と思われます。適用しますか?</source>
        <translation>This looks like %1. Apply it?</translation>
    </message>
</context>
<context>
    <name>CQtExportPrompts</name>
    <message>
        <source>エクスポート先</source>
        <translation>Export To</translation>
    </message>
</context>
<context>
    <name>CQtUserPrompts</name>
    <message>
        <source>Vantrel Files (*.vtr)</source>
        <translation>Vantrel Files (*.vtr)</translation>
    </message>
    <message>
        <source>%1 への変更を保存しますか?</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>%1 は既に存在します。
上書きしますか?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>残しておく(&amp;K)</source>
        <translation>&amp;Keep</translation>
    </message>
    <message>
        <source>削除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
</context>
<context>
    <name>CRatePlot</name>
    <message>
        <source>バイト/秒</source>
        <translation>Bytes/s</translation>
    </message>
    <message>
        <source>開始からの時間 (時:分:秒)</source>
        <translation>Time since the start (h:mm:ss)</translation>
    </message>
    <message>
        <source>%1 - %2
TXD: 最大 %3 バイト/秒
RXD: 最大 %4 バイト/秒</source>
        <translation>%1 - %2
TXD: up to %3 bytes/s
RXD: up to %4 bytes/s</translation>
    </message>
</context>
<context>
    <name>CReadCommands</name>
    <message>
        <source>キャプチャはその時刻より前に終わっています。最後のワードへ移動しました。</source>
        <translation>The capture ends before that time. Moved to the last word.</translation>
    </message>
    <message>
        <source>表示行 %1 をコピーしました。</source>
        <translation>Copied display row %1.</translation>
    </message>
    <message>
        <source>%1 ワードはコピーできません (%2 ワードまで)。エクスポートを使ってください。</source>
        <translation>%1 words cannot be copied (at most %2). Use Export instead.</translation>
    </message>
    <message>
        <source>%1 ワードをコピーしました。</source>
        <translation>Copied %1 words.</translation>
    </message>
    <message>
        <source>%1 バイトを16進数でコピーしました。</source>
        <translation>Copied %1 bytes in hexadecimal.</translation>
    </message>
</context>
<context>
    <name>CStatisticsDialog</name>
    <message>
        <source>統計</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>すべてのワード</source>
        <translation>All words</translation>
    </message>
    <message>
        <source>最初のマークから最後のマークまで</source>
        <translation>First to last mark</translation>
    </message>
    <message>
        <source>項目</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>値</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>CSV に保存...</source>
        <translation>Save as CSV...</translation>
    </message>
    <message>
        <source>CSV に保存</source>
        <translation>Save as CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>%1 に書き出せませんでした</source>
        <translation>Could not write %1</translation>
    </message>
    <message>
        <source>対数目盛</source>
        <translation>Logarithmic scale</translation>
    </message>
    <message>
        <source>集計中... %p%</source>
        <translation>Counting... %p%</translation>
    </message>
    <message>
        <source>待ち時間 (各列はその時間以上、次の列の時間未満)</source>
        <translation>Idle time (each column from its time to below the next one&apos;s)</translation>
    </message>
    <message>
        <source>回数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>待ち時間のワードはありません</source>
        <translation>No idle-time words</translation>
    </message>
    <message>
        <source>全体を表示</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>ホイールで拡大・縮小、ドラッグでその範囲を拡大、クリックでその秒の最初のワードへ</source>
        <translation>Wheel to zoom in and out, drag to zoom to a range, click to go to the first word of that second</translation>
    </message>
    <message>
        <source>待ち時間の分布</source>
        <translation>Idle times</translation>
    </message>
    <message>
        <source>1 秒あたりのバイト数</source>
        <translation>Bytes per second</translation>
    </message>
</context>
<context>
    <name>CStatusPanes</name>
    <message>
        <source>モニタ中  受信 %1 ワード</source>
        <translation>Monitoring  %1 words received</translation>
    </message>
    <message>
        <source>  %1 ワード/秒</source>
        <translation>  %1 words/s</translation>
    </message>
    <message>
        <source>  記録 %1</source>
        <translation>  Journal %1</translation>
    </message>
    <message>
        <source>  ディスクの空きわずか (%1)</source>
        <translation>  Disk almost full (%1)</translation>
    </message>
    <message>
        <source>  受信なし %1 秒</source>
        <translation>  nothing received for %1 s</translation>
    </message>
</context>
<context>
    <name>CTransactionsModel</name>
    <message>
        <source>次の要求までに応答のなかった要求</source>
        <translation>Requests without an answer before the next request</translation>
    </message>
    <message>
        <source>チェックサムの合わないフレーム</source>
        <translation>Frames whose check sum does not match</translation>
    </message>
    <message>
        <source>要求の最後の文字の終わりから応答の最初の文字の始まりまで (ms)</source>
        <translation>From the end of the request&apos;s last character to the start of the response&apos;s first (ms)</translation>
    </message>
    <message>
        <source>ユニット</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>ファンクション</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>要求</source>
        <translation>Req.</translation>
    </message>
    <message>
        <source>応答</source>
        <translation>Resp.</translation>
    </message>
    <message>
        <source>例外</source>
        <translation>Exc.</translation>
    </message>
    <message>
        <source>タイムアウト</source>
        <translation>T/O</translation>
    </message>
    <message>
        <source>CRC エラー</source>
        <translation>CRC</translation>
    </message>
    <message>
        <source>最小(ms)</source>
        <translation>Min (ms)</translation>
    </message>
    <message>
        <source>中央値(ms)</source>
        <translation>Med. (ms)</translation>
    </message>
    <message>
        <source>99%(ms)</source>
        <translation>99% (ms)</translation>
    </message>
    <message>
        <source>最大(ms)</source>
        <translation>Max (ms)</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>All</translation>
    </message>
    <message>
        <source>%1 フレーム, うちエラー %2 (どのユニットにも属さない CRC エラーを含む)</source>
        <translation>%1 frames, %2 of them with an error (CRC errors of no unit included)</translation>
    </message>
    <message>
        <source>選ぶとフレーム一覧をこのユニットとファンクションに絞ります</source>
        <translation>Choose to filter the frames list to this unit and function</translation>
    </message>
    <message>
        <source>ユニット</source>
        <comment>whole header</comment>
        <translation>Unit</translation>
    </message>
    <message>
        <source>ファンクション</source>
        <comment>whole header</comment>
        <translation>Function</translation>
    </message>
    <message>
        <source>要求</source>
        <comment>whole header</comment>
        <translation>Requests</translation>
    </message>
    <message>
        <source>応答</source>
        <comment>whole header</comment>
        <translation>Responses</translation>
    </message>
    <message>
        <source>例外</source>
        <comment>whole header</comment>
        <translation>Exceptions</translation>
    </message>
    <message>
        <source>タイムアウト</source>
        <comment>whole header</comment>
        <translation>Timeouts</translation>
    </message>
    <message>
        <source>CRC エラー</source>
        <comment>whole header</comment>
        <translation>CRC errors</translation>
    </message>
    <message>
        <source>最小(ms)</source>
        <comment>whole header</comment>
        <translation>Min (ms)</translation>
    </message>
    <message>
        <source>中央値(ms)</source>
        <comment>whole header</comment>
        <translation>Median (ms)</translation>
    </message>
    <message>
        <source>99%(ms)</source>
        <comment>whole header</comment>
        <translation>99% (ms)</translation>
    </message>
    <message>
        <source>最大(ms)</source>
        <comment>whole header</comment>
        <translation>Max (ms)</translation>
    </message>
</context>
<context>
    <name>CTransactionsTab</name>
    <message>
        <source>応答時間 (ms, 各区間の下限)</source>
        <translation>Response time (ms, bucket start)</translation>
    </message>
    <message>
        <source>応答数</source>
        <translation>Responses</translation>
    </message>
    <message>
        <source>応答時間はまだありません</source>
        <translation>No response times yet</translation>
    </message>
    <message>
        <source>応答時間の分布: ユニット %1, %2</source>
        <translation>Response times: unit %1, %2</translation>
    </message>
    <message>
        <source>応答時間の分布: すべて</source>
        <translation>Response times: all</translation>
    </message>
    <message>
        <source>%1 – %2 ms: %3</source>
        <translation>%1 – %2 ms: %3</translation>
    </message>
    <message>
        <source>%1 ms 以上: %2</source>
        <translation>%1 ms and more: %2</translation>
    </message>
</context>
<context>
    <name>CVantrelApp</name>
    <message>
        <source>すでに起動されています。</source>
        <translation>Vantrel is already running.</translation>
    </message>
    <message>
        <source>メッセージ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>%1 を作れないため、後から開いたファイルをこのウィンドウに渡せません。</source>
        <translation>%1 cannot be created, so files opened later cannot be handed to this window.</translation>
    </message>
    <message>
        <source>モニタ中は %1 を開けません。停止してから開いてください。</source>
        <translation>%1 cannot be opened while monitoring. Stop monitoring, then open it.</translation>
    </message>
    <message>
        <source>%1 は使えないため、二重起動を確かめず、後から開いたファイルもこのウィンドウに渡しません。
%2</source>
        <translation>%1 cannot be used, so this start does not check whether Vantrel already runs, and files opened later are not handed to this window.
%2</translation>
    </message>
    <message>
        <source>マークのコメントを %1 に保存できませんでした。</source>
        <translation>The comments of the marks could not be saved to %1.</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent File</translation>
    </message>
    <message>
        <source>新規にファイルを作成</source>
        <translation>Create a new file</translation>
    </message>
    <message>
        <source>新規ファイル</source>
        <translation>New file</translation>
    </message>
    <message>
        <source>既存のファイルを開く</source>
        <translation>Open an existing file</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>作業中のファイルを上書きして保存</source>
        <translation>Save the current file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>作業中のファイルを新しい名前で保存</source>
        <translation>Save the current file under a new name</translation>
    </message>
    <message>
        <source>名前をつけて保存</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>エクスポート(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>エクスポート</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>プリンタの設定(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>プリンタおよび印刷オプションの変更</source>
        <translation>Change the printer and printing options</translation>
    </message>
    <message>
        <source>印刷設定</source>
        <translation>Print setup</translation>
    </message>
    <message>
        <source>作業中のファイルを印刷</source>
        <translation>Print the current file</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>印刷プレビュー(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>印刷イメージを表示</source>
        <translation>Show the pages as they will be printed</translation>
    </message>
    <message>
        <source>印刷プレビュー</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>指定のファイルを開く</source>
        <translation>Open this file</translation>
    </message>
    <message>
        <source>アプリケーションの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>アプリケーションを終了し、ファイルの保存を指示</source>
        <translation>Quit the application; asks to save the file</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>カーソルのある表示行をテキストでクリップボードにコピー</source>
        <translation>Copy the display row at the cursor to the clipboard as text</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>選択範囲を切り取ってクリップボードに移動</source>
        <translation>Cut the selection and put it on the clipboard</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>クリップボードの内容を貼り付け</source>
        <translation>Insert the clipboard contents</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>直前に行った動作を元に戻す</source>
        <translation>Undo the last action</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>上候補</source>
        <translation>Find previous</translation>
    </message>
    <message>
        <source>下候補</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>ワード番号か推定時刻を指定してカーソルを移動</source>
        <translation>Move the cursor to a word number or an estimated time</translation>
    </message>
    <message>
        <source>ジャンプ</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>マーク設定/解除</source>
        <translation>Toggle mark</translation>
    </message>
    <message>
        <source>前のマーク</source>
        <translation>Previous mark</translation>
    </message>
    <message>
        <source>次のマーク</source>
        <translation>Next mark</translation>
    </message>
    <message>
        <source>すべてのマーク解除</source>
        <translation>Clear All Marks</translation>
    </message>
    <message>
        <source>ASCII表示</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>JIS8表示</source>
        <translation>JIS8</translation>
    </message>
    <message>
        <source>EBCDIC表示</source>
        <translation>EBCDIC</translation>
    </message>
    <message>
        <source>EBCDIK表示</source>
        <translation>EBCDIK</translation>
    </message>
    <message>
        <source>2進数表示</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>10進数表示</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>16進数表示</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>アイドル時間表示</source>
        <translation>Idle Times</translation>
    </message>
    <message>
        <source>ラインステータス表示</source>
        <translation>Line Status</translation>
    </message>
    <message>
        <source>オンライン中最新データ表示</source>
        <translation>Follow Newest Data While Monitoring</translation>
    </message>
    <message>
        <source>表示設定</source>
        <translation>View Settings</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>モニタ設定</source>
        <translation>Monitor Settings</translation>
    </message>
    <message>
        <source>バージョン情報 (&amp;A)...</source>
        <translation>&amp;About Vantrel...</translation>
    </message>
    <message>
        <source>プログラム情報、バージョン、著作権を表示します。</source>
        <translation>Show the program information, version and copyright.</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>各ラインステータス</source>
        <translation>Line Status Lines</translation>
    </message>
    <message>
        <source>モニタ(&amp;M)</source>
        <translation>&amp;Monitor</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>新規作成	%1</source>
        <translation>&amp;New	%1</translation>
    </message>
    <message>
        <source>開く...	%1</source>
        <translation>&amp;Open...	%1</translation>
    </message>
    <message>
        <source>上書き保存	%1</source>
        <translation>&amp;Save	%1</translation>
    </message>
    <message>
        <source>印刷...	%1</source>
        <translation>&amp;Print...	%1</translation>
    </message>
    <message>
        <source>コピー	%1</source>
        <translation>&amp;Copy	%1</translation>
    </message>
    <message>
        <source>検索	%1</source>
        <translation>&amp;Search	%1</translation>
    </message>
    <message>
        <source>上候補	%1</source>
        <translation>Find &amp;Previous	%1</translation>
    </message>
    <message>
        <source>下候補	%1</source>
        <translation>Find &amp;Next	%1</translation>
    </message>
    <message>
        <source>ジャンプ...	%1</source>
        <translation>&amp;Go To...	%1</translation>
    </message>
    <message>
        <source>マーク設定/解除	%1</source>
        <translation>Toggle &amp;Mark	%1</translation>
    </message>
    <message>
        <source>前のマーク	%1</source>
        <translation>P&amp;revious Mark	%1</translation>
    </message>
    <message>
        <source>次のマーク	%1</source>
        <translation>Ne&amp;xt Mark	%1</translation>
    </message>
    <message>
        <source>キャプチャをほかのプログラムが読む形式のファイルに書き出す</source>
        <translation>Write the capture to a file for other programs</translation>
    </message>
    <message>
        <source>トリガー...</source>
        <translation>Triggers...</translation>
    </message>
    <message>
        <source>受信したワードにマークを付ける条件や、モニタを停止する条件を設定します。</source>
        <translation>Set the conditions that mark received words or stop monitoring.</translation>
    </message>
    <message>
        <source>トリガー</source>
        <translation>Triggers</translation>
    </message>
    <message>
        <source>16進数でコピー	%1</source>
        <translation>Copy as &amp;Hex	%1</translation>
    </message>
    <message>
        <source>選択したワード (選択がなければカーソルのある表示行) のバイトを16進数でクリップボードにコピー</source>
        <translation>Copy the bytes of the selected words (without a selection, of the cursor&apos;s display row) to the clipboard in hexadecimal</translation>
    </message>
    <message>
        <source>16進数でコピー</source>
        <translation>Copy as hex</translation>
    </message>
    <message>
        <source>バイト列の検索...	%1</source>
        <translation>Find &amp;Byte Sequence...	%1</translation>
    </message>
    <message>
        <source>16進数か文字列で指定したバイト列を探し、キャプチャ全体のヒット数を数える</source>
        <translation>Find a byte sequence given in hexadecimal or as text and count its hits in the whole capture</translation>
    </message>
    <message>
        <source>バイト列の検索</source>
        <translation>Find byte sequence</translation>
    </message>
    <message>
        <source>次のバイト列	%1</source>
        <translation>Next Sequence Hit	%1</translation>
    </message>
    <message>
        <source>最後に検索したバイト列の次のヒットへ移動</source>
        <translation>Go to the next hit of the byte sequence found last</translation>
    </message>
    <message>
        <source>次のバイト列</source>
        <translation>Next sequence hit</translation>
    </message>
    <message>
        <source>前のバイト列	%1</source>
        <translation>Previous Sequence Hit	%1</translation>
    </message>
    <message>
        <source>最後に検索したバイト列の前のヒットへ移動</source>
        <translation>Go to the previous hit of the byte sequence found last</translation>
    </message>
    <message>
        <source>前のバイト列</source>
        <translation>Previous sequence hit</translation>
    </message>
    <message>
        <source>マーク一覧	%1</source>
        <translation>&amp;Marks List	%1</translation>
    </message>
    <message>
        <source>マークしたワードの一覧を表示</source>
        <translation>Show the list of the marked words</translation>
    </message>
    <message>
        <source>開始	%1</source>
        <translation>Start	%1</translation>
    </message>
    <message>
        <source>停止	%1</source>
        <translation>Stop	%1</translation>
    </message>
    <message>
        <source>マーク一覧</source>
        <translation>Marks list</translation>
    </message>
    <message>
        <source>概要ストリップ表示</source>
        <translation>Overview Strip</translation>
    </message>
    <message>
        <source>グリッドの横にキャプチャ全体の概要を表示します。</source>
        <translation>Shows an overview of the whole capture beside the grid.</translation>
    </message>
    <message>
        <source>統計...</source>
        <translation>Statistics...</translation>
    </message>
    <message>
        <source>キャプチャ全体かマークした範囲の統計を表示します。</source>
        <translation>Shows the statistics of the whole capture or of the marked range.</translation>
    </message>
    <message>
        <source>統計</source>
        <translation>Statistics</translation>
    </message>
</context>
<context>
    <name>DesktopIntegration</name>
    <message>
        <source>%1 に書き込めませんでした。%2</source>
        <translation>Could not write %1. %2</translation>
    </message>
    <message>
        <source>プログラムのパスに改行などの制御文字が含まれているため、登録できません: %1</source>
        <translation>The program&apos;s path holds a line break or another control character, so it cannot be registered: %1</translation>
    </message>
</context>
<context>
    <name>ExportFormat</name>
    <message>
        <source>CSV - 1 ワード 1 行 (表計算ソフト向け)(&amp;C)</source>
        <translation>&amp;CSV - one word per line (for spreadsheets)</translation>
    </message>
    <message>
        <source>CSV ファイル (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>テキスト - 画面と同じ表(&amp;T)</source>
        <translation>&amp;Text - the table as on screen</translation>
    </message>
    <message>
        <source>テキスト ファイル (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>pcap - Wireshark、tshark 向け(&amp;P)</source>
        <translation>&amp;pcap - for Wireshark, tshark</translation>
    </message>
    <message>
        <source>pcap ファイル (*.pcap)</source>
        <translation>pcap files (*.pcap)</translation>
    </message>
    <message>
        <source>フレーム CSV - フレーム一覧の区切り方 (なしのときは 10 ms 以上の間隔) で 1 フレーム 1 行(&amp;F)</source>
        <translation>&amp;Frames CSV - cut by the frames pane&apos;s rule (with none, at pauses of 10 ms or more), one line per frame</translation>
    </message>
</context>
<context>
    <name>ExportJob</name>
    <message>
        <source>%1 を開けませんでした: %2</source>
        <translation>could not open %1: %2</translation>
    </message>
    <message>
        <source>%1 にはマークがありません (--range marks)</source>
        <translation>%1 has no marks (--range marks)</translation>
    </message>
    <message>
        <source>%1 に書き出せませんでした: %2</source>
        <translation>could not export to %1: %2</translation>
    </message>
</context>
<context>
    <name>ExtcapLink</name>
    <message>
        <source>%1 を調べられません: %2</source>
        <translation>%1 cannot be examined: %2</translation>
    </message>
    <message>
        <source>フォルダー %1 を作れません: %2</source>
        <translation>The folder %1 cannot be made: %2</translation>
    </message>
    <message>
        <source>%1 は他のユーザーのシンボリックリンクなので、たどりません。</source>
        <translation>%1 is another user&apos;s symbolic link, so it is not followed.</translation>
    </message>
    <message>
        <source>%1 がありません (%2)。</source>
        <translation>%1 is missing (%2).</translation>
    </message>
    <message>
        <source>%1 にはリンクではないファイルがあるので、置き換えません。</source>
        <translation>%1 holds a file that is not a link, so it is not replaced.</translation>
    </message>
    <message>
        <source>%1 にリンクを置けません: %2</source>
        <translation>No link can be put at %1: %2</translation>
    </message>
</context>
<context>
    <name>FileErrorText</name>
    <message>
        <source>デバイスファイルはキャプチャファイルとして開けません。</source>
        <translation>A device file cannot be opened as a capture file.</translation>
    </message>
    <message>
        <source>名前付きパイプ(FIFO)はキャプチャファイルとして開けません。</source>
        <translation>A named pipe (FIFO) cannot be opened as a capture file.</translation>
    </message>
    <message>
        <source>ソケットはキャプチャファイルとして開けません。</source>
        <translation>A socket cannot be opened as a capture file.</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダーが見つかりません。</source>
        <translation>The file or folder does not exist.</translation>
    </message>
    <message>
        <source>アクセスする権限がありません。</source>
        <translation>Permission denied.</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません。</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>ディスクの使用量が上限 (クォータ) に達しています。</source>
        <translation>The disk quota is exceeded.</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます。</source>
        <translation>The file is too large.</translation>
    </message>
    <message>
        <source>フォルダーです。ファイルを指定してください。</source>
        <translation>This is a folder. Choose a file.</translation>
    </message>
    <message>
        <source>パスの途中にフォルダーでないものがあります。</source>
        <translation>A part of the path is not a folder.</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます。</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>シンボリックリンクがループしているか、多すぎます。</source>
        <translation>Too many levels of symbolic links, or a loop of them.</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムには書き込めません。</source>
        <translation>The file system is read-only.</translation>
    </message>
    <message>
        <source>メモリが足りません。</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>ディスクの読み書きでエラーが起きました。</source>
        <translation>An input/output error occurred on the disk.</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます。</source>
        <translation>Too many open files.</translation>
    </message>
    <message>
        <source>ファイルは使用中です。</source>
        <translation>The file is busy.</translation>
    </message>
    <message>
        <source>デバイスがありません。</source>
        <translation>No such device.</translation>
    </message>
    <message>
        <source>取り消されました。</source>
        <translation>Canceled.</translation>
    </message>
    <message>
        <source>デバイスファイルには書き込めません。ファイル名を指定してください。</source>
        <translation>A device file cannot be written as a file. Please give a file name.</translation>
    </message>
    <message>
        <source>名前付きパイプ(FIFO)には書き込めません。ファイル名を指定してください。</source>
        <translation>A named pipe (FIFO) cannot be written as a file. Please give a file name.</translation>
    </message>
    <message>
        <source>ソケットには書き込めません。ファイル名を指定してください。</source>
        <translation>A socket cannot be written as a file. Please give a file name.</translation>
    </message>
    <message>
        <source>誰でも書き込めるフォルダーにある他のユーザーのシンボリックリンクです。安全のため、リンク先には書き込みません。</source>
        <translation>This is another user&apos;s symbolic link in a folder everyone may write to. For safety, the file it points to is not written.</translation>
    </message>
    <message>
        <source>キャプチャの読み出し元のファイルが他のプログラムによって短くされました。</source>
        <translation>Another program has shortened the file the capture is read from.</translation>
    </message>
</context>
<context>
    <name>IUserPrompts</name>
    <message>
        <source>%1

受信データをファイルに記録せずにモニタを開始しますか?
記録しない場合、保存するまで受信データはメモリにだけあり、プログラムが異常終了すると失われます。</source>
        <translation>%1

Start monitoring without keeping the received data in a file?
Then the received data is only in memory until you save it, and it is lost if the program ends abnormally.</translation>
    </message>
</context>
<context>
    <name>IdleBuckets</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 分</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 時間</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>0 ms: %1 回</source>
        <translation>0 ms: %1 times</translation>
    </message>
    <message>
        <source>%1 ms から %2 ms まで: %3 回</source>
        <translation>%1 ms to %2 ms: %3 times</translation>
    </message>
</context>
<context>
    <name>InputCheck</name>
    <message>
        <source>入力エラー</source>
        <translation>Input Error</translation>
    </message>
    <message>
        <source>0 ～ 255 の整数を入力してください。</source>
        <translation>Enter a whole number from 0 to 255.</translation>
    </message>
    <message>
        <source>00 ～ FF の16進数を入力してください。</source>
        <translation>Enter a hexadecimal number from 00 to FF.</translation>
    </message>
</context>
<context>
    <name>ListDevicesJob</name>
    <message>
        <source>このドライバは装置の一覧を出せません（開けるのは最初の装置だけです）。</source>
        <translation>This driver cannot list its boxes (it opens the first box only).</translation>
    </message>
    <message>
        <source>装置の一覧を得られません（エラー %1）。</source>
        <translation>Cannot get the list of boxes (error %1).</translation>
    </message>
    <message>
        <source>番号	ドライバ	シリアル番号	状態	説明</source>
        <translation>INDEX	DRIVER	SERIAL	STATE	DESCRIPTION</translation>
    </message>
    <message>
        <source>使用中</source>
        <translation>busy</translation>
    </message>
    <message>
        <source>空き</source>
        <translation>free</translation>
    </message>
</context>
<context>
    <name>OpenFailureMessage</name>
    <message>
        <source>USBのオープンに失敗しました。</source>
        <translation>Could not open the USB device.</translation>
    </message>
    <message>
        <source>一般ユーザーで開くには、udev ルール 99-vantrel-ftdi.rules を /etc/udev/rules.d/ に置き、plugdev グループに入ってから装置を挿し直してください（README「モニタ装置の接続」）。</source>
        <translation>To open it as a normal user, put the udev rule 99-vantrel-ftdi.rules into /etc/udev/rules.d/, join the plugdev group and plug the box in again (README, &quot;Connecting the monitor box&quot;).</translation>
    </message>
    <message>
        <source>%1
（%2）</source>
        <translation>%1
(%2)</translation>
    </message>
    <message>
        <source>ドライバのライブラリを読み込めません。
</source>
        <translation>The driver library cannot be loaded.
</translation>
    </message>
    <message>
        <source>
ファイル名だけのライブラリは、システムのライブラリパス（LD_LIBRARY_PATH、/etc/ld.so.conf に挙げたディレクトリ、/usr/lib など）で探しました。</source>
        <translation>
A library given by its file name alone was looked for in the system&apos;s library paths (LD_LIBRARY_PATH, the directories listed in /etc/ld.so.conf, /usr/lib and so on).</translation>
    </message>
    <message>
        <source>
FTDI の D2XX ライブラリ libftd2xx.so を入れて ldconfig を実行するか、libftdi1 を入れて --driver ftdi で起動してください。</source>
        <translation>
Install FTDI&apos;s D2XX library libftd2xx.so and run ldconfig, or install libftdi1 and start with --driver ftdi.</translation>
    </message>
    <message>
        <source>ライブラリ %1 には D2XX の関数 %2 がありません。
--driver には D2XX のライブラリを指定してください。</source>
        <translation>The library %1 lacks the D2XX functions %2.
Give --driver a D2XX library.</translation>
    </message>
    <message>
        <source>USB 機器が見つかりません。モニタ装置の USB ケーブルと電源を確認してください。</source>
        <translation>No USB device was found. Check the USB cable and the power of the monitor box.</translation>
    </message>
    <message>
        <source>USB 機器はありますが開けません。カーネルの ftdi_sio ドライバか他のプログラムが使用中か、開く権限がありません。
sudo rmmod ftdi_sio で ftdi_sio を外すか、--driver ftdi で起動してください（ほかの FTDI のシリアル変換器はそのまま使えます）。
</source>
        <translation>The USB device is there but cannot be opened: the kernel&apos;s ftdi_sio driver or another program is using it, or there is no permission to open it.
Unload ftdi_sio with sudo rmmod ftdi_sio, or start with --driver ftdi (other FTDI serial adapters keep working).
</translation>
    </message>
    <message>
        <source>USB 機器との通信に失敗しました。ケーブルを挿し直してください。</source>
        <translation>Communication with the USB device failed. Plug the cable in again.</translation>
    </message>
    <message>
        <source>ドライバがエラー %1 を返しました。</source>
        <translation>The driver returned error %1.</translation>
    </message>
    <message>
        <source>機器は使用中です。ほかにこの機器を開いているプログラムを終了してください。</source>
        <translation>The device is in use. Quit the other program that has it open.</translation>
    </message>
    <message>
        <source>
シリアルポート（--driver tap、relay）は dialout グループのユーザーが開けます（sudo usermod -aG dialout $USER の後、ログインし直してください）。</source>
        <translation>
Serial ports (--driver tap, relay) can be opened by members of the dialout group (run sudo usermod -aG dialout $USER, then log in again).</translation>
    </message>
    <message>
        <source>シリアルポートが見つかりません。ポートの名前と接続を確認してください。</source>
        <translation>The serial port does not exist. Check the port&apos;s name and its connection.</translation>
    </message>
    <message>
        <source>機器との通信に失敗しました。ケーブルを挿し直してください。</source>
        <translation>Communication with the device failed. Plug the cable in again.</translation>
    </message>
    <message>
        <source>ドライバの設定が正しくありません。vantrel --help を参照してください。</source>
        <translation>The driver&apos;s settings are wrong. See vantrel --help.</translation>
    </message>
    <message>
        <source>タップのシリアルポートを開けませんでした。</source>
        <translation>Could not open the tap&apos;s serial ports.</translation>
    </message>
    <message>
        <source>リレーを開始できませんでした。</source>
        <translation>Could not start the relay.</translation>
    </message>
    <message>
        <source>機器を開く権限がありません。</source>
        <translation>There is no permission to open the device.</translation>
    </message>
</context>
<context>
    <name>PrintCaptureFile</name>
    <message>
        <source>%1: キャプチャファイルを読み込めません: %2</source>
        <translation>%1: cannot read the capture file: %2</translation>
    </message>
    <message>
        <source>プリンタが設定されていないため、%1 を印刷できません</source>
        <translation>no printer is set up; cannot print %1</translation>
    </message>
    <message>
        <source>%1 は 1-%2 ページに印刷されます。%3-%4 ページには何も印刷されません</source>
        <translation>%1 prints on pages 1-%2; pages %3-%4 hold none of them</translation>
    </message>
    <message>
        <source>%1 を %2 で印刷できません</source>
        <translation>cannot print %1 on %2</translation>
    </message>
    <message>
        <source>%1 に書き込めません: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>PrintDialogTexts</name>
    <message>
        <source>詳細設定</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>競合するオプションがあります。直してください。</source>
        <translation>There are conflicts in some options. Please fix them.</translation>
    </message>
    <message>
        <source>ページ指定</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>両面印刷</source>
        <translation>Double Sided Printing</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>長辺綴じ</source>
        <translation>Long side binding</translation>
    </message>
    <message>
        <source>短辺綴じ</source>
        <translation>Short side binding</translation>
    </message>
    <message>
        <source>印刷するページか範囲をコンマで区切って指定します。範囲は 2 つのページ番号をハイフンでつなぎます。例: 3,5-7,9 で 3、5、6、7、9 ページを印刷します。</source>
        <translation>Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.</translation>
    </message>
</context>
<context>
    <name>PrivatePlaceText</name>
    <message>
        <source>%1 はフォルダーではありません (シンボリックリンクなど)。</source>
        <translation>%1 is not a folder (a symbolic link, for example).</translation>
    </message>
    <message>
        <source>%1 の所有者がほかのユーザーです。</source>
        <translation>%1 belongs to another user.</translation>
    </message>
    <message>
        <source>%1 にはほかのユーザーも書き込めます。</source>
        <translation>Other users can write to %1.</translation>
    </message>
    <message>
        <source>シンボリックリンクです。</source>
        <translation>It is a symbolic link.</translation>
    </message>
    <message>
        <source>通常のファイルではありません。</source>
        <translation>It is not a regular file.</translation>
    </message>
    <message>
        <source>所有者がほかのユーザーです。</source>
        <translation>It belongs to another user.</translation>
    </message>
    <message>
        <source>ほかの名前 (ハードリンク) を持つファイルです。</source>
        <translation>The file has other names (hard links).</translation>
    </message>
</context>
<context>
    <name>ProgramMain</name>
    <message>
        <source>データを置くディレクトリがわかりません（HOME を確認してください）。</source>
        <translation>The data directory is unknown (check HOME).</translation>
    </message>
    <message>
        <source>デスクトップに登録しました: %1</source>
        <translation>Registered with the desktop: %1</translation>
    </message>
    <message>
        <source>%1 -&gt; %2
Wireshark 4.2 以降はこのフォルダーを読みます。Wireshark 4.0 (Debian 12) が読むのは %3 (パッケージがそこに入れます) か、環境変数 WIRESHARK_EXTCAP_DIR のフォルダーだけです: WIRESHARK_EXTCAP_DIR=%4 wireshark (root では使われません)。</source>
        <translation>%1 -&gt; %2
Wireshark 4.2 and later read this folder. Wireshark 4.0 (Debian 12) reads only %3 (where the package puts it) or the folder in the environment variable WIRESHARK_EXTCAP_DIR: WIRESHARK_EXTCAP_DIR=%4 wireshark (not used as root).</translation>
    </message>
</context>
<context>
    <name>RecordJob</name>
    <message>
        <source>標準出力</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>標準出力の読み手が終了したため、記録を終えました。</source>
        <translation>The reader of standard output has gone, so the recording ended.</translation>
    </message>
    <message>
        <source>%1 に書き込めないため、記録を終えました: %2
それまでに書いたファイルはそのまま残ります。</source>
        <translation>The recording ended because %1 cannot be written: %2
The files written before stay as they are.</translation>
    </message>
    <message>
        <source>スナップショット %1 を書き込めませんでした: %2</source>
        <translation>The snapshot %1 could not be written: %2</translation>
    </message>
    <message>
        <source>スナップショット %1 (%2 ワード)</source>
        <translation>Snapshot %1 (%2 words)</translation>
    </message>
    <message>
        <source>不明</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>%1 ワード、%2 ワード/秒、%3、空き %4</source>
        <translation>%1 words, %2 words/s, %3, %4 free</translation>
    </message>
    <message>
        <source>メモリが不足したため、記録を終えました。</source>
        <translation>The recording ended because memory ran out.</translation>
    </message>
    <message>
        <source>モニタ装置との接続が切れたため、記録を終えました。</source>
        <translation>The recording ended because the connection to the monitor box was lost.</translation>
    </message>
</context>
<context>
    <name>StatisticsReport</name>
    <message>
        <source>ワード数</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>%1 のバイト数</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>アイドル時間のワード数</source>
        <translation>Idle-time words</translation>
    </message>
    <message>
        <source>%1 の P (パリティエラー)</source>
        <translation>%1 P (parity errors)</translation>
    </message>
    <message>
        <source>%1 の F (フレーミングエラー)</source>
        <translation>%1 F (framing errors)</translation>
    </message>
    <message>
        <source>%1 の変化</source>
        <translation>%1 changes</translation>
    </message>
    <message>
        <source>マーク</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>開始 (秒、推定)</source>
        <translation>Start (s, estimated)</translation>
    </message>
    <message>
        <source>長さ (秒、推定)</source>
        <translation>Duration (s, estimated)</translation>
    </message>
    <message>
        <source>%1 が最も多い秒</source>
        <translation>Busiest %1 second</translation>
    </message>
    <message>
        <source>その秒の %1 のバイト数</source>
        <translation>%1 bytes in that second</translation>
    </message>
    <message>
        <source>アイドル時間 %1</source>
        <translation>Idle time %1</translation>
    </message>
    <message>
        <source>%1 のブレーク (F の 00)</source>
        <translation>%1 breaks (00 with F)</translation>
    </message>
    <message>
        <source>フレーム数</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>エラーのあるフレーム</source>
        <translation>Frames with an error</translation>
    </message>
    <message>
        <source>要求</source>
        <translation>Requests</translation>
    </message>
    <message>
        <source>応答 (例外を含む)</source>
        <translation>Responses (exceptions included)</translation>
    </message>
    <message>
        <source>例外応答</source>
        <translation>Exception responses</translation>
    </message>
    <message>
        <source>タイムアウト</source>
        <translation>Timeouts</translation>
    </message>
    <message>
        <source>CRC エラー</source>
        <translation>CRC errors</translation>
    </message>
    <message>
        <source>応答時間の最小 (ms)</source>
        <translation>Response time min (ms)</translation>
    </message>
    <message>
        <source>応答時間の中央値 (ms)</source>
        <translation>Response time median (ms)</translation>
    </message>
    <message>
        <source>応答時間の 99% (ms)</source>
        <translation>Response time 99% (ms)</translation>
    </message>
    <message>
        <source>応答時間の最大 (ms)</source>
        <translation>Response time max (ms)</translation>
    </message>
</context>
<context>
    <name>StatsJob</name>
    <message>
        <source>統計を書き出せませんでした</source>
        <translation>The statistics could not be written</translation>
    </message>
</context>
<context>
    <name>UserText</name>
    <message>
        <source>リレー（ポート未設定）</source>
        <translation>Relay (no port set)</translation>
    </message>
    <message>
        <source>リレー %1 ⇔ %2</source>
        <translation>Relay %1 ⇔ %2</translation>
    </message>
    <message>
        <source>リレー %1 (%2) ⇔ %3</source>
        <translation>Relay %1 (%2) ⇔ %3</translation>
    </message>
    <message>
        <source>タップ（ポート未設定）</source>
        <translation>Tap (no ports set)</translation>
    </message>
    <message>
        <source>タップ TXD %1 / RXD %2</source>
        <translation>Tap TXD %1 / RXD %2</translation>
    </message>
    <message>
        <source>模擬モニタ装置</source>
        <translation>Simulated monitor box</translation>
    </message>
    <message>
        <source>模擬モニタ装置は %1 バイトの後で取り外されました。</source>
        <translation>The simulated monitor box was unplugged after %1 bytes.</translation>
    </message>
    <message>
        <source>%1: ファイルがありません。</source>
        <translation>%1: no such file.</translation>
    </message>
    <message>
        <source>%1 はシステムのライブラリパスにありません。</source>
        <translation>%1 is not in the system&apos;s library paths.</translation>
    </message>
    <message>
        <source>%1 を読み込めません: %2</source>
        <translation>Cannot load %1: %2</translation>
    </message>
    <message>
        <source>ドライバのライブラリが指定されていません。</source>
        <translation>No driver library is named.</translation>
    </message>
    <message>
        <source>このライブラリは設定を受け付けません。</source>
        <translation>This library takes no settings.</translation>
    </message>
    <message>
        <source>ボーレート %1 は範囲外です。</source>
        <translation>Baud rate %1 is out of range.</translation>
    </message>
    <message>
        <source>%1: データ長、ストップビットかパリティが不明です。</source>
        <translation>%1: unknown word length, stop bits or parity.</translation>
    </message>
    <message>
        <source>%1: 不明なフロー制御です。</source>
        <translation>%1: unknown flow control.</translation>
    </message>
    <message>
        <source>フロー制御を設定できません。</source>
        <translation>Cannot set the flow control.</translation>
    </message>
    <message>
        <source>FTDI %1（バス %2、デバイス %3）を開けません。%4</source>
        <translation>Cannot open FTDI %1 (bus %2, device %3). %4</translation>
    </message>
    <message>
        <source>libusb を開始できません（%1）。/dev/bus/usb に USB 機器が見えません。</source>
        <translation>Cannot start libusb (%1). No USB devices are visible under /dev/bus/usb.</translation>
    </message>
    <message>
        <source>メモリが足りません。</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>USB に FTDI のチップ（ベンダー ID 0403）がありません。</source>
        <translation>No FTDI chip (vendor ID 0403) on USB.</translation>
    </message>
    <message>
        <source>チップをリセットできません。</source>
        <translation>Cannot reset the chip.</translation>
    </message>
    <message>
        <source>チップの受信バッファを消去できません。</source>
        <translation>Cannot clear the chip&apos;s receive buffer.</translation>
    </message>
    <message>
        <source>チップの送信バッファを消去できません。</source>
        <translation>Cannot clear the chip&apos;s transmit buffer.</translation>
    </message>
    <message>
        <source>チップの待ち時間を設定できません。</source>
        <translation>Cannot set the chip&apos;s latency timer.</translation>
    </message>
    <message>
        <source>ボーレート %1 はこのチップでは使えません。</source>
        <translation>This chip cannot run at %1 baud.</translation>
    </message>
    <message>
        <source>ボーレートを設定できません。</source>
        <translation>Cannot set the baud rate.</translation>
    </message>
    <message>
        <source>機器が取り外されました。</source>
        <translation>The device was unplugged.</translation>
    </message>
    <message>
        <source>データ長、ストップビットとパリティを設定できません。</source>
        <translation>Cannot set the word length, stop bits and parity.</translation>
    </message>
    <message>
        <source>チップへの書き込みに失敗しました。</source>
        <translation>Writing to the chip failed.</translation>
    </message>
    <message>
        <source>チップからの読み取りに失敗しました。%1</source>
        <translation>Reading from the chip failed. %1</translation>
    </message>
    <message>
        <source>アクセスする権限がありません。</source>
        <translation>Permission denied.</translation>
    </message>
    <message>
        <source>機器が見つかりません。</source>
        <translation>Device not found.</translation>
    </message>
    <message>
        <source>機器は使用中です。</source>
        <translation>The device is busy.</translation>
    </message>
    <message>
        <source>USB の入出力でエラーが起きました。</source>
        <translation>USB input/output error.</translation>
    </message>
    <message>
        <source>機器が時間内に応答しませんでした。</source>
        <translation>The device did not answer in time.</translation>
    </message>
    <message>
        <source>機器が要求を受け付けませんでした。</source>
        <translation>The device refused the request.</translation>
    </message>
    <message>
        <source>機器が予定より多くのデータを返しました。</source>
        <translation>The device sent more data than expected.</translation>
    </message>
    <message>
        <source>インターフェースを確保できません（ほかのドライバかプログラムが使用中です）。</source>
        <translation>Cannot claim the interface (another driver or program is using it).</translation>
    </message>
    <message>
        <source>機器の初期設定に失敗しました。</source>
        <translation>Setting up the device failed.</translation>
    </message>
    <message>
        <source>%1: 機器が開かれていません。</source>
        <translation>%1: the device is not open.</translation>
    </message>
    <message>
        <source>%1: ハンドルの格納先が渡されていません。</source>
        <translation>%1: no place for the handle was given.</translation>
    </message>
    <message>
        <source>%1: 不明なマスクです。</source>
        <translation>%1: unknown mask.</translation>
    </message>
    <message>
        <source>開ける機器は 0 番だけです。</source>
        <translation>Only device 0 can be opened.</translation>
    </message>
    <message>
        <source>機器はすでに開かれています。</source>
        <translation>The device is already open.</translation>
    </message>
    <message>
        <source>疑似端末を作れません。%1</source>
        <translation>Cannot create a pseudo-terminal. %1</translation>
    </message>
    <message>
        <source>疑似端末の名前を得られません。%1</source>
        <translation>Cannot get the pseudo-terminal&apos;s name. %1</translation>
    </message>
    <message>
        <source>%1 はシンボリックリンクでないファイルとしてあるため、そのままにしました。</source>
        <translation>%1 exists and is not a symbolic link: it was left alone.</translation>
    </message>
    <message>
        <source>リンク %1 を作れません。%2</source>
        <translation>Cannot create the link %1. %2</translation>
    </message>
    <message>
        <source>リレーにはポートが必要です: --relay PORT</source>
        <translation>The relay needs a port: --relay PORT</translation>
    </message>
    <message>
        <source>リレーはすでに設定されています。</source>
        <translation>The relay is already set up.</translation>
    </message>
    <message>
        <source>リレー: アプリケーションでは %2 の代わりに %1 を開いてください。</source>
        <translation>Relay: open %1 in your application instead of %2.</translation>
    </message>
    <message>
        <source>リレー: アプリケーションでは %3 の代わりに %1（または %2）を開いてください。</source>
        <translation>Relay: open %1 (or %2) in your application instead of %3.</translation>
    </message>
    <message>
        <source>ポートが指定されていません。--driver relay --relay PORT で起動してください。</source>
        <translation>No port given. Start with --driver relay --relay PORT.</translation>
    </message>
    <message>
        <source>機器が開かれていません。</source>
        <translation>The device is not open.</translation>
    </message>
    <message>
        <source>%1 を開けません。%2</source>
        <translation>Cannot open %1. %2</translation>
    </message>
    <message>
        <source>%1 はシリアルポートではありません。</source>
        <translation>%1 is not a serial port.</translation>
    </message>
    <message>
        <source>%1 はほかのプログラムが使用中です。%2</source>
        <translation>%1 is in use by another program. %2</translation>
    </message>
    <message>
        <source>%1 の設定を読み取れません。%2</source>
        <translation>Cannot read the settings of %1. %2</translation>
    </message>
    <message>
        <source>%1 の通信設定を変更できません。%2</source>
        <translation>Cannot change the line settings of %1. %2</translation>
    </message>
    <message>
        <source>%1 を %3 bps に設定できません。%2</source>
        <translation>Cannot set %1 to %3 bps. %2</translation>
    </message>
    <message>
        <source>%1 がなくなりました（取り外されましたか？）。</source>
        <translation>%1 has gone away (unplugged?).</translation>
    </message>
    <message>
        <source>%1 からの読み取りに失敗しました。%2</source>
        <translation>Reading from %1 failed. %2</translation>
    </message>
    <message>
        <source>%1 への書き込みに失敗しました。%2</source>
        <translation>Writing to %1 failed. %2</translation>
    </message>
    <message>
        <source>%1 に送信できません（ポートがバイトを受け付けません）。</source>
        <translation>Cannot send to %1 (the port takes no bytes).</translation>
    </message>
    <message>
        <source>不明な設定「%1」があります。</source>
        <translation>Unknown setting &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>タップには 2 つのポートが必要です: --tap TXD_PORT,RXD_PORT</source>
        <translation>The tap needs two ports: --tap TXD_PORT,RXD_PORT</translation>
    </message>
    <message>
        <source>タップには別々の 2 つのポートが必要です（%1 が 2 回指定されています）。</source>
        <translation>The tap needs two different ports (%1 is given twice).</translation>
    </message>
    <message>
        <source>ポートが指定されていません。--driver tap --tap TXD_PORT,RXD_PORT で起動してください。</source>
        <translation>No ports given. Start with --driver tap --tap TXD_PORT,RXD_PORT.</translation>
    </message>
    <message>
        <source>--driver tap で: 回線の TXD を受けるポートと RXD を受けるポート (例: /dev/ttyUSB0,/dev/ttyUSB1)。</source>
        <translation>With --driver tap: the port that receives the line&apos;s TXD and the one that receives its RXD, e.g. /dev/ttyUSB0,/dev/ttyUSB1.</translation>
    </message>
    <message>
        <source>--driver tap には --tap TXDのポート,RXDのポート を指定してください（例: --tap /dev/ttyUSB0,/dev/ttyUSB1）。</source>
        <translation>--driver tap needs --tap TXD_PORT,RXD_PORT (e.g. --tap /dev/ttyUSB0,/dev/ttyUSB1).</translation>
    </message>
    <message>
        <source>--driver relay で: 中継するシリアルポート。アプリケーションは PORT の代わりに、ステータスバー (と標準エラー出力) に示す疑似端末を開きます。</source>
        <translation>With --driver relay: the serial port to relay. Your application opens the pseudo-terminal shown in the status bar (and on stderr) instead of PORT.</translation>
    </message>
    <message>
        <source>--driver relay には --relay ポート を指定してください（例: --relay /dev/ttyUSB0）。</source>
        <translation>--driver relay needs --relay PORT (e.g. --relay /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>--driver relay で: PATH を疑似端末へのリンクにもします (そこにあるリンクは置き換えます)。</source>
        <translation>With --driver relay: also make PATH a link to the pseudo-terminal (an existing link there is replaced).</translation>
    </message>
    <message>
        <source>模擬装置</source>
        <translation>the simulated box</translation>
    </message>
    <message>
        <source>libftdi を通した装置</source>
        <translation>the box through libftdi</translation>
    </message>
    <message>
        <source>Y ケーブルにつないだ 2 つのシリアルポート (--tap と共に)</source>
        <translation>two serial ports on a Y-cable (with --tap)</translation>
    </message>
    <message>
        <source>シリアルポートへ中継する疑似端末 (--relay と共に)</source>
        <translation>a pseudo-terminal relayed to a serial port (with --relay)</translation>
    </message>
    <message>
        <source>--%1 は --driver %2 と一緒に指定してください。</source>
        <translation>--%1 is only used with --driver %2.</translation>
    </message>
    <message>
        <source>このドライバは装置の一覧を出せないため、--device %1 の装置を選べません。</source>
        <translation>This driver cannot list its boxes, so the box of --device %1 cannot be chosen.</translation>
    </message>
    <message>
        <source>装置 %1 が見つかりません（%2 台の装置があります。vantrel --list-devices で一覧を表示します）。</source>
        <translation>There is no box %1 (%2 boxes are there; vantrel --list-devices lists them).</translation>
    </message>
    <message>
        <source>--driver stream で: 標準出力にキャプチャ語 (.vtr の形式) を書くコマンド。入力したとおりに /bin/sh -c で実行し、停止で終了させます (例: &apos;ssh lab vantrel --record - --format vtr&apos;)。</source>
        <translation>With --driver stream: the command that writes capture words (in the .vtr format) to its standard output. It is run as typed with /bin/sh -c and ended by Stop (for example &apos;ssh lab vantrel --record - --format vtr&apos;).</translation>
    </message>
    <message>
        <source>--driver stream で: キャプチャ語 (.vtr の形式) を読むファイルか FIFO。</source>
        <translation>With --driver stream: the file or FIFO to read capture words (in the .vtr format) from.</translation>
    </message>
    <message>
        <source>コマンドの出力かファイル・FIFO のキャプチャ語 (--stream-command か --stream-file と共に)</source>
        <translation>the capture words of a command&apos;s output or of a file or FIFO (with --stream-command or --stream-file)</translation>
    </message>
    <message>
        <source>FT_OpenEx: 開けるのはシリアル番号で選んだ機器だけです。</source>
        <translation>FT_OpenEx: only a device chosen by its serial number can be opened.</translation>
    </message>
    <message>
        <source>FT_OpenEx: シリアル番号が空です。</source>
        <translation>FT_OpenEx: the serial number is empty.</translation>
    </message>
    <message>
        <source>USB にシリアル番号 %1 の FTDI のチップがありません。</source>
        <translation>No FTDI chip of serial number %1 on USB.</translation>
    </message>
    <message>
        <source>ストリームには --stream-command COMMAND か --stream-file PATH のどちらか一方を指定してください。</source>
        <translation>The stream needs either --stream-command COMMAND or --stream-file PATH.</translation>
    </message>
    <message>
        <source>ストリーム: コマンド %1</source>
        <translation>Stream: command %1</translation>
    </message>
    <message>
        <source>ストリーム: ファイル %1</source>
        <translation>Stream: file %1</translation>
    </message>
    <message>
        <source>ストリーム（未設定）</source>
        <translation>Stream (not set)</translation>
    </message>
    <message>
        <source>コマンド「%1」を実行できません: %2</source>
        <translation>Cannot run the command &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>ストリームが指定されていません。--driver stream に --stream-command COMMAND か --stream-file PATH を付けて起動してください。</source>
        <translation>No stream is given. Start with --driver stream and --stream-command COMMAND or --stream-file PATH.</translation>
    </message>
    <message>
        <source>ストリームのファイル %1 を開けません: %2</source>
        <translation>Cannot open the stream file %1: %2</translation>
    </message>
    <message>
        <source>ストリームのファイル %1 を読めません: %2</source>
        <translation>Cannot read the stream file %1: %2</translation>
    </message>
    <message>
        <source>ストリームのファイル %1 が終わりました（最後の %2 バイトは語になりませんでした）。</source>
        <translation>The stream file %1 has ended (the last %2 bytes made no whole word).</translation>
    </message>
    <message>
        <source>ストリームのファイル %1 が終わりました。</source>
        <translation>The stream file %1 has ended.</translation>
    </message>
    <message>
        <source>ストリームのコマンド「%1」はシグナル %2 (SIG%3) で終了しました（最後の %4 バイトは語になりませんでした）。</source>
        <translation>The stream command &quot;%1&quot; was ended by signal %2 (SIG%3) (the last %4 bytes made no whole word).</translation>
    </message>
    <message>
        <source>ストリームのコマンド「%1」はシグナル %2 (SIG%3) で終了しました。</source>
        <translation>The stream command &quot;%1&quot; was ended by signal %2 (SIG%3).</translation>
    </message>
    <message>
        <source>ストリームのコマンド「%1」は終了コード %2 で終了しました（最後の %3 バイトは語になりませんでした）。</source>
        <translation>The stream command &quot;%1&quot; exited with status %2 (the last %3 bytes made no whole word).</translation>
    </message>
    <message>
        <source>ストリームのコマンド「%1」は終了コード %2 で終了しました。</source>
        <translation>The stream command &quot;%1&quot; exited with status %2.</translation>
    </message>
    <message>
        <source>--%1 に改行は使えません。</source>
        <translation>--%1 cannot contain a line break.</translation>
    </message>
</context>
<context>
    <name>WordDescription</name>
    <message>
        <source>ワード %1 / %2</source>
        <translation>Word %1 / %2</translation>
    </message>
    <message>
        <source>データ %1</source>
        <translation>Data %1</translation>
    </message>
    <message>
        <source>0x%1 = %2 = %3 「%4」</source>
        <translation>0x%1 = %2 = %3 &quot;%4&quot;</translation>
    </message>
    <message>
        <source>フラグ %1</source>
        <translation>Flag %1</translation>
    </message>
    <message>
        <source>アイドル時間 %1</source>
        <translation>Idle time %1</translation>
    </message>
    <message>
        <source>種別なし 0x%1</source>
        <translation>No kind 0x%1</translation>
    </message>
    <message>
        <source>≈%1 秒</source>
        <translation>≈%1 s</translation>
    </message>
    <message>
        <source>マーク</source>
        <translation>Marked</translation>
    </message>
</context>
</TS>
