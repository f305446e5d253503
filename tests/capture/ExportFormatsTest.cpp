// The table of export formats: every row is complete and can be found by its id and its name, so that the
// dialog, --export and the file dialog, which read nothing else, offer every format the same way.
#include "capture/ExportFormats.h"

#include "ExportFixture.h"
#include "capture/CAtomicFile.h"
#include "capture/IFrameExport.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

TEST(ExportFormatsTest, EveryRowIsCompleteAndFoundByItsIdAndName) {
    std::set<std::string_view> names;
    std::map<std::string_view, std::string> filters; // by extension
    for (const ExportFormatInfo& format : ExportFormats()) {
        SCOPED_TRACE(std::string(format.name));
        EXPECT_EQ(&ExportFormatOf(format.id), &format);
        EXPECT_EQ(FindExportFormat(format.name), &format);
        EXPECT_TRUE(names.insert(format.name).second) << "a second row of this name";
        // Two rows may write files of one kind (the CSV of words and of frames), shown by one filter.
        const auto [known, added] = filters.emplace(format.extension, format.filter);
        EXPECT_TRUE(added || known->second == format.filter) << "a second row of this extension";
        ASSERT_FALSE(format.name.empty());
        ASSERT_FALSE(format.extension.empty());
        EXPECT_EQ(format.extension.find('.'), std::string_view::npos);
        // The file dialog's filter shows the files the export writes.
        EXPECT_NE(std::string(format.filter).find("(*." + std::string(format.extension) + ")"),
                  std::string::npos)
            << format.filter;
        EXPECT_NE(std::string(format.choice).find("(&"), std::string::npos)
            << "no accelerator: " << format.choice;
        EXPECT_NE(format.write, nullptr);
    }
}

TEST(ExportFormatsTest, TheNamesUsersTypeAreKept) {
    // README and scripts use these on the command line.
    const std::pair<const char*, ExportFormat> kept[] = {{"csv", ExportFormat::Csv},
                                                         {"text", ExportFormat::Text},
                                                         {"pcap", ExportFormat::Pcap},
                                                         {"frames", ExportFormat::Frames}};
    for (const auto& [name, id] : kept) {
        ASSERT_NE(FindExportFormat(name), nullptr) << name;
        EXPECT_EQ(FindExportFormat(name)->id, id) << name;
    }
    EXPECT_EQ(ExportFormatOf(ExportFormat::Text).extension, "txt");
    for (const char* unknown : {"", "CSV", "txt", "csv ", "xml"}) {
        EXPECT_EQ(FindExportFormat(unknown), nullptr) << unknown;
    }
}

// A frame writer that writes its name and the range it was given.
class CFakeFrames final : public IFrameExport {
public:
    bool Write(CAtomicFile& out, const WordStore&, const ExportOptions& options,
               const ExportTick&) const override {
        out.Append("frames " + std::to_string(options.range.begin) + "-" + std::to_string(options.range.end));
        return true;
    }
};

using FramedExportTest = ExportFixture;

// Formats that can be cut into frames hand the frames' writer the clamped range; the others ignore it;
// the frames CSV without a framing rule writes nothing.
TEST_F(FramedExportTest, OnlyFormatsThatTakeFramesAreCutIntoFrames) {
    Add({CW_DATA | 'A', CW_DATA | 'B', CW_IDLE | 3});
    const CFakeFrames frames;
    for (const ExportFormatInfo& format : ExportFormats()) {
        SCOPED_TRACE(std::string(format.name));
        ExportOptions options = Options(format.id);
        options.range = {1, 99};
        options.frames = &frames;
        const std::string written = Export(options, std::string(format.name));
        EXPECT_EQ(written == "frames 1-3", format.framing != ExportFraming::None) << written;
        if (format.framing == ExportFraming::Required) {
            options.frames = nullptr;
            const FileResult result = ExportCapture(Path("none"), m_words, options);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, EINVAL);
            EXPECT_FALSE(std::filesystem::exists(Path("none")));
        }
    }
}

} // namespace
