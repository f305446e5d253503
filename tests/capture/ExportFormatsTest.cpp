// The table of export formats: every row is complete and can be found by its id and its name, so that the
// dialog, --export and the file dialog, which read nothing else, offer every format the same way.
#include "capture/ExportFormats.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(ExportFormatsTest, EveryRowIsCompleteAndFoundByItsIdAndName) {
    std::set<std::string_view> names;
    std::set<std::string_view> extensions;
    for (const ExportFormatInfo& format : ExportFormats()) {
        SCOPED_TRACE(std::string(format.name));
        EXPECT_EQ(&ExportFormatOf(format.id), &format);
        EXPECT_EQ(FindExportFormat(format.name), &format);
        EXPECT_TRUE(names.insert(format.name).second) << "a second row of this name";
        EXPECT_TRUE(extensions.insert(format.extension).second) << "a second row of this extension";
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
    const std::pair<const char*, ExportFormat> kept[] = {
        {"csv", ExportFormat::Csv}, {"text", ExportFormat::Text}, {"pcap", ExportFormat::Pcap}};
    for (const auto& [name, id] : kept) {
        ASSERT_NE(FindExportFormat(name), nullptr) << name;
        EXPECT_EQ(FindExportFormat(name)->id, id) << name;
    }
    EXPECT_EQ(ExportFormatOf(ExportFormat::Text).extension, "txt");
    for (const char* unknown : {"", "CSV", "txt", "csv ", "xml"}) {
        EXPECT_EQ(FindExportFormat(unknown), nullptr) << unknown;
    }
}

} // namespace
