#include "ExportFixture.h"
#include "capture/CsvExport.h"
#include "capture/PcapExport.h"
#include "capture/TextExport.h"
#include "capture/TextWidth.h"
#include "capture/TimeText.h"

#include <cerrno>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr CaptureWord kTx = CW_DATA | CW_TXD;
constexpr CaptureWord kRx = CW_DATA;

using ExportTest = ExportFixture;

TEST_F(ExportTest, CsvHasOneLinePerWordOfEveryKind) {
    Add({kTx | CW_CTS | CW_DTR | CW_MARK | 0x41, kRx | CW_P | CW_DSR | 0x2C, CW_IDLE | 1001, 0x00000041,
         kRx | CW_F | CW_RTX | CW_CDC | 0x22, kTx | CW_P | CW_F | 0x0A, CW_DATA | CW_IDLE | 0xB1});
    const std::string expected =
        "index,time_s,kind,direction,hex,dec,text,flag,cts,dtr,rts,dsr,dcd,idle_ms,mark\r\n"
        "0,0.000000,data,TXD,41,65,A,,1,1,0,0,0,,1\r\n"
        "1,0.000000,data,RXD,2C,44,\",\",P,0,0,0,1,0,,0\r\n"
        "2,0.001041,idle,,,,,,,,,,,1001,0\r\n"
        "3,0.001041,other,,,,,,,,,,,,0\r\n"
        "4,1.002041,data,RXD,22,34,\"\"\"\",F,0,0,1,0,1,,0\r\n"
        "5,1.002041,data,TXD,0A,10,LF,P,0,0,0,0,0,,0\r\n"
        "6,1.003083,data,RXD,B1,177,\xEF\xBD\xB1,,0,0,0,0,0,,0\r\n";
    EXPECT_EQ(Export(Options(ExportFormat::Csv)), expected);

    // A range keeps the indices and the times counted from the start of the capture.
    ExportOptions part = Options(ExportFormat::Csv);
    part.range = {2, 4};
    EXPECT_EQ(Export(part),
              "index,time_s,kind,direction,hex,dec,text,flag,cts,dtr,rts,dsr,dcd,idle_ms,mark\r\n"
              "2,0.001041,idle,,,,,,,,,,,1001,0\r\n"
              "3,0.001041,other,,,,,,,,,,,,0\r\n");
}

TEST_F(ExportTest, CsvFieldsAreQuotedOnlyWhereNeeded) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"A", "A"}, {",", "\",\""}, {"\"", "\"\"\"\""}, {"a\nb", "\"a\nb\""}, {"SP", "SP"}};
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(CsvField(text), field);
    }
}

TEST_F(ExportTest, TextIsTheGridAsTheScreenShowsIt) {
    Add({kTx | CW_CTS | 0x41, kRx | CW_P | 0x42, CW_IDLE | 16777215, kTx | CW_MARK | 0x5C, 0x00000000,
         kRx | CW_DSR | 0xB1, CW_IDLE | 5, kTx | 0x0A});
    ExportOptions options = Options(ExportFormat::Text);
    options.layout.cols = 4;
    options.layout.lines = {ControlLine::Cts, ControlLine::Dsr};
    // Cells are 11 columns: mark, 9 for "16777.215", flag. The word of no kind takes no cell.
    const std::string expected = "       1           2           3           4\n"
                                 "1 TXD  A                       16777.215  *\xEF\xBC\xBC\n"
                                 "  RXD              B        P  sec\n"
                                 "  CTS  H           L                       L\n"
                                 "  DSR  L           L                       L\n"
                                 "2 TXD              5           LF\n"
                                 "  RXD  \xEF\xBD\xB1           msec\n"
                                 "  CTS  L                       L\n"
                                 "  DSR  H                       L\n";
    EXPECT_EQ(Export(options), expected);
}

TEST_F(ExportTest, TextHidesIdleWordsAndBlanksWordsOutsideTheRange) {
    Add({kTx | 0x41, CW_IDLE | 3, kRx | 0x42, kTx | 0x41, CW_IDLE | 4, kRx | 0x42, kTx | 0x0A});
    ExportOptions options = Options(ExportFormat::Text);
    options.layout.cols = 2;
    options.layout.showIdle = false;
    options.range = {2, 5}; // the first B, the second A and an idle word: rows 1 and 2
    const std::string expected = "       1   2\n"
                                 "1 TXD\n"
                                 "  RXD      B\n"
                                 "2 TXD  A\n"
                                 "  RXD\n";
    EXPECT_EQ(Export(options), expected);
}

TEST_F(ExportTest, TextOfANearlyEmptyRangeAndTheCopiedRow) {
    Add({CW_IDLE | 7});
    ExportOptions options = Options(ExportFormat::Text);
    options.layout.showIdle = false;
    EXPECT_EQ(Export(options), ""); // nothing is shown, so there is no grid

    // The copied row: one line per lane, no column numbers, widths of that row alone.
    WordStore row;
    row.push_back(kTx | 0x41);
    row.push_back(kRx | CW_F | 0x0A);
    const std::string text = RowText(row, TextLayout{}, m_texts, 11, {0, 2});
    EXPECT_EQ(text, "12 TXD  A\n"
                    "   RXD       LFF\n");
}

// A large text export is formatted in blocks on several threads: the file is the same as on one thread,
// its rows come in order, and a cancel between blocks leaves no file.
TEST_F(ExportTest, TextOfALargeCaptureIsTheSameOnOneThreadAndOnMany) {
    std::minstd_rand random(29);
    for (int i = 0; i < 700'000; ++i) {
        const unsigned pick = random() % 100;
        const CaptureWord lines = static_cast<CaptureWord>(random()) & CW_LINE_MASK;
        if (pick < 8) {
            Add({CW_IDLE | static_cast<CaptureWord>(random() % 20000)});
        } else if (pick == 8) {
            Add({lines}); // a word of no kind
        } else {
            const CaptureWord extra = pick == 9 ? CW_MARK : pick == 10 ? CW_P : pick == 11 ? CW_F : 0;
            const CaptureWord bytes[] = {0x41, 0x42, 0x0A, 0x5C, 0xB1};
            Add({CW_DATA | (pick % 3 == 0 ? kTx : kRx) | lines | extra | bytes[random() % 5]});
        }
    }
    struct Case {
        bool showIdle;
        ExportRange range;
    };
    const Case cases[] = {{true, WholeCapture(m_words)}, {false, {12'345, 690'001}}};
    for (const Case& c : cases) {
        ExportOptions options = Options(ExportFormat::Text);
        options.layout.cols = 7;
        options.layout.showIdle = c.showIdle;
        options.layout.lines = {ControlLine::Dtr};
        options.range = c.range;
        options.threads = 1;
        const std::string one = Export(options, "one");
        options.threads = 3;
        EXPECT_EQ(Export(options, "three"), one) << "idle shown: " << c.showIdle;
        options.threads = 0;
        EXPECT_EQ(Export(options, "any"), one) << "idle shown: " << c.showIdle;

        std::istringstream lines(one);
        std::string line;
        std::getline(lines, line); // the column numbers
        std::int64_t expected = -1;
        for (std::int64_t row = 0; std::getline(lines, line);) {
            if (line.empty() || line[0] == ' ') {
                continue;
            }
            row = std::stoll(line);
            EXPECT_TRUE(expected < 0 || row == expected) << row << " after " << expected - 1;
            expected = row + 1;
        }
        EXPECT_GT(expected, 10'000);
    }

    ExportOptions options = Options(ExportFormat::Text);
    options.threads = 3;
    const FileResult cancelled = ExportCapture(Path("cancelled"), m_words, options,
                                               [](std::uint64_t done, std::uint64_t) { return done == 0; });
    EXPECT_EQ(cancelled.error, ECANCELED);
    EXPECT_FALSE(std::filesystem::exists(Path("cancelled")));
}

TEST_F(ExportTest, BytesWithoutTextAreWrittenAsTheirValue) {
    // 0xB5 and 0x00 have no text in the fixture's code, as many bytes have none in ASCII or EBCDIC.
    Add({kTx | 0xB5, kRx | CW_MARK | 0x00, kTx | 0x41});
    ExportOptions options = Options(ExportFormat::Text);
    options.layout.cols = 3;
    EXPECT_EQ(Export(options), "       1      2      3\n"
                               "1 TXD  <B5>          A\n"
                               "  RXD        *<00>\n");
    EXPECT_EQ(RowText(m_words, TextLayout{}, m_texts, 0, {0, 2}), "1 TXD  <B5>\n"
                                                                  "  RXD        *<00>\n");
}

TEST_F(ExportTest, TextWidthsAndTimeTexts) {
    EXPECT_EQ(DisplayWidth("A"), 1);
    EXPECT_EQ(DisplayWidth("\xEF\xBC\xBC"), 2);             // fullwidth reverse solidus
    EXPECT_EQ(DisplayWidth("\xEF\xBD\xB1"), 1);             // halfwidth katakana
    EXPECT_EQ(DisplayWidth("\xE3\x82\x9B\xE3\x80\x82"), 4); // sound mark and ideographic full stop
    EXPECT_EQ(DisplayWidth("\xEF\xBF\xA3"), 2);             // fullwidth macron
    EXPECT_EQ(SecondsText(0), "0.000000");
    EXPECT_EQ(SecondsText(16778215000), "16778.215000");
    EXPECT_EQ(IdleTimeFull(0), "0 msec");
    EXPECT_EQ(IdleTimeFull(1000), "1000 msec");
    EXPECT_EQ(IdleTimeFull(1001), "1.001 sec (0:00:01.001)");
    EXPECT_EQ(IdleTimeFull(16777215), "16777.215 sec (4:39:37.215)");
}

// The packets of a pcap file: time in microseconds, the 12-byte serial header and the payload.
struct Packet {
    std::uint64_t microseconds;
    std::string serialHeader;
    std::string payload;
};

std::uint32_t Little32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) {
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    }
    return v;
}

std::vector<Packet> ReadPcap(const std::string& file) {
    std::vector<Packet> packets;
    EXPECT_GE(file.size(), 24U);
    EXPECT_EQ(Little32(file, 0), 0xA1B2C3D4U);
    EXPECT_EQ(Little32(file, 20), 250U);
    for (std::size_t at = 24; at + 16 <= file.size();) {
        const std::uint32_t length = Little32(file, at + 8);
        EXPECT_EQ(Little32(file, at + 12), length);
        EXPECT_GE(length, 12U);
        Packet p{std::uint64_t{Little32(file, at)} * 1'000'000 + Little32(file, at + 4),
                 file.substr(at + 16, 12), file.substr(at + 28, length - 12)};
        packets.push_back(p);
        at += 16 + length;
    }
    return packets;
}

std::string Serial(std::uint32_t seconds, std::uint32_t micro, int event, int lines) {
    std::string h;
    for (const std::uint32_t v : {seconds, micro}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            h += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    h += static_cast<char>(event);
    h += static_cast<char>(lines);
    h += std::string(2, '\0');
    return h;
}

TEST_F(ExportTest, PcapHasOnePacketPerRun) {
    Add({kTx | CW_CTS | 0x41, kTx | CW_CTS | 0x42, // run 1: TXD, CTS
         kTx | CW_CTS | CW_DTR | 0x43,             // lines changed: run 2
         kRx | CW_CTS | CW_DTR | 0x44,             // direction changed: run 3
         CW_IDLE | 2000,                           // idle ends the run
         kRx | CW_CTS | CW_DTR | 0x45,             // run 4
         kRx | CW_P | CW_DSR | CW_RTX | CW_CDC | 0x46,
         kRx | CW_P | CW_DSR | CW_RTX | CW_CDC | 0x47, // 5: P
         0x00000041,                                   // a word of no kind ends the run too
         kRx | CW_F | 0x48});                          // run 6: F
    const std::vector<Packet> packets = ReadPcap(Export(Options(ExportFormat::Pcap)));
    // 9600 8N1: TX at 0, 1041, 2083 us; RX at 2083; idle from 3125 us for 2 s.
    const std::vector<Packet> expected{
        {0, Serial(0, 0, 1, 0x01), "AB"},        {2083, Serial(0, 2083, 1, 0x11), "C"},
        {2083, Serial(0, 2083, 2, 0x11), "D"},   {2003125, Serial(2, 3125, 2, 0x11), "E"},
        {2004166, Serial(2, 4166, 8, 0x0E), ""}, {2004166, Serial(2, 4166, 2, 0x0E), "FG"},
        {2006250, Serial(2, 6250, 7, 0x00), ""}, {2006250, Serial(2, 6250, 2, 0x00), "H"},
    };
    ASSERT_EQ(packets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(packets[i].microseconds, expected[i].microseconds) << i;
        EXPECT_EQ(packets[i].serialHeader, expected[i].serialHeader) << i;
        EXPECT_EQ(packets[i].payload, expected[i].payload) << i;
    }
}

TEST_F(ExportTest, PcapSplitsLongRunsAndTheEmptyCaptureIsAHeader) {
    EXPECT_EQ(Export(Options(ExportFormat::Pcap)).size(), 24U);
    for (std::size_t i = 0; i < 2 * kPcapMaxPayload + 1; ++i) {
        Add({kTx | 0x41});
    }
    const std::vector<Packet> packets = ReadPcap(Export(Options(ExportFormat::Pcap)));
    ASSERT_EQ(packets.size(), 3U);
    EXPECT_EQ(packets[0].payload.size(), kPcapMaxPayload);
    EXPECT_EQ(packets[1].payload.size(), kPcapMaxPayload);
    EXPECT_EQ(packets[2].payload.size(), 1U);
    EXPECT_EQ(packets[1].microseconds, kPcapMaxPayload * 10'000'000 / 9600);
}

TEST_F(ExportTest, MarkedRangeRunsFromTheFirstToTheLastMark) {
    EXPECT_EQ(MarkedRange(m_words), std::nullopt);
    Add({kTx, kTx | CW_MARK, kRx, CW_IDLE | CW_MARK | 4, kRx});
    EXPECT_EQ(MarkedRange(m_words), (ExportRange{1, 4}));
}

TEST_F(ExportTest, ACancelledOrFailedExportLeavesThePreviousFile) {
    Add({kTx | 0x41, kRx | 0x42});
    const std::string path = Path("kept.csv");
    { std::ofstream(path) << "previous"; }
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Text, ExportFormat::Pcap}) {
        const FileResult result =
            ExportCapture(path, m_words, Options(format), [](auto, auto) { return false; });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, ECANCELED);
        EXPECT_EQ(Read(path), "previous");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1); // no temporary left

    const FileResult missing =
        ExportCapture(Path("no/such/dir/out.csv"), m_words, Options(ExportFormat::Csv));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, ENOENT);
    // A replaced file keeps its permissions.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ExportCapture(path, m_words, Options(ExportFormat::Csv)).ok);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640U);
}

} // namespace
