#include "view/FileName.h"

#include <QDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// Any bytes come back as they were; valid UTF-8 reads as its characters and is written as it was.
TEST(FileName, BytesComeBackExactly) {
    std::vector<QByteArray> names = {
        QByteArray("plain.csv"),
        QByteArray("out\xff.csv"),
        QByteArray("\xe6\x97\xa5\xe6\x9c\xac.vtr"), // 日本
        QByteArray("\xe6\x97.vtr"),                 // a character cut short
        QByteArray("\xc0\xaf"),                     // an overlong '/'
        QByteArray("\xed\xb2\x80"),                 // a surrogate written as UTF-8, not valid
        QByteArray("\xf0\x90\x82\x80"),             // U+10080, whose second half lies among the escapes
        QByteArray("\xf4\x90\x80\x80"),             // beyond Unicode
    };
    for (int b = 0; b < 256; ++b) {
        names.push_back(QByteArray(1, static_cast<char>(b)) + "x");
    }
    std::mt19937 random(7);
    for (int n = 0; n < 2000; ++n) {
        QByteArray bytes;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) {
            bytes += static_cast<char>(random() % 256);
        }
        names.push_back(bytes);
    }
    for (const QByteArray& bytes : names) {
        EXPECT_EQ(FileNameBytes(FileNameText(bytes)), bytes) << bytes.toHex().constData();
    }
    EXPECT_EQ(FileNameText(QByteArray("\xe6\x97\xa5\xe6\x9c\xac.vtr")), QStringLiteral("日本.vtr"));
    EXPECT_EQ(FileNameText(QByteArray("\xf0\x90\x82\x80")), QString::fromUcs4(U"\U00010080"));
    EXPECT_EQ(FileNameBytes(QStringLiteral("日本.vtr")), QByteArray("\xe6\x97\xa5\xe6\x9c\xac.vtr"));
}

TEST(FileName, ShownAndMadeAbsoluteWithoutLosingBytes) {
    const QString name = FileNameText(QByteArray("/tmp/out\xff.csv"));
    EXPECT_EQ(DisplayFileName(name), QStringLiteral("/tmp/out\uFFFD.csv"));
    EXPECT_EQ(FileNameBytes(AbsoluteFileName(name)), QByteArray("/tmp/out\xff.csv"));
    EXPECT_EQ(FileNameBytes(AbsoluteFileName(FileNameText(QByteArray("/tmp/a/../b\xfe")))),
              QByteArray("/tmp/b\xfe"));
    EXPECT_EQ(AbsoluteFileName(QStringLiteral("rel.vtr")),
              QDir::current().absoluteFilePath(QStringLiteral("rel.vtr")));
}

} // namespace
