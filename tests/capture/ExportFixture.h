#pragma once

#include "TempDir.h"
#include "capture/CaptureExport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

// A private directory for exported files, a small display code, and the words to export.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.ok());
        m_dir = m_temp.path();
        // Enough of a character code to show quoting and wide characters.
        m_texts[0x41] = "A";
        m_texts[0x42] = "B";
        m_texts[0x2C] = ",";
        m_texts[0x22] = "\"";
        m_texts[0x0A] = "LF";
        m_texts[0x5C] = "\xEF\xBC\xBC"; // U+FF3C, two columns wide
        m_texts[0xB1] = "\xEF\xBD\xB1"; // U+FF71, one column wide
    }
    [[nodiscard]] std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    void Add(std::initializer_list<CaptureWord> words) {
        for (const CaptureWord w : words) {
            m_words.push_back(w);
        }
    }

    [[nodiscard]] ExportOptions Options(ExportFormat format) const {
        ExportOptions options;
        options.format = format;
        options.range = WholeCapture(m_words);
        options.texts = &m_texts;
        return options;
    }

    // Exports and returns the file's content; empty when the export failed.
    std::string Export(const ExportOptions& options, const std::string& name = "out") {
        const FileResult result = ExportCapture(Path(name), m_words, options);
        EXPECT_TRUE(result.ok) << result.Reason();
        return Read(Path(name));
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir m_temp;
    std::filesystem::path m_dir;
    CellTexts m_texts;
    WordStore m_words;
};
