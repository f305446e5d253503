#include "app/commands/CRecentFiles.h"

#include "capture/CAtomicFile.h"
#include "view/FileName.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <string>

namespace {

const QString kSection = QStringLiteral("Recent File List");

// The section's name as the INI file spells it.
constexpr char kSectionInFile[] = "Recent%20File%20List";

QString KeyOf(int index) {
    return kSection + QStringLiteral("/File%1").arg(index + 1);
}

bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A value as QSettings reads it back unchanged: in quotes, with every character beyond printable ASCII
// (and a hex digit right after one) as a \x escape of its UTF-16 unit, so that a name's bytes that are
// not UTF-8 (held as lone surrogates) survive too.
std::string Quoted(const QString& value) {
    std::string quoted = "\"";
    bool afterEscape = false;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F || (afterEscape && IsHexDigit(c))) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%04x", static_cast<unsigned>(u));
            quoted += escape;
            afterEscape = true;
            continue;
        }
        if (u == u'"' || u == u'\\') {
            quoted += '\\';
        }
        quoted += static_cast<char>(u);
        afterEscape = false;
    }
    return quoted + "\"";
}

} // namespace

CRecentFiles::CRecentFiles(QString iniPath, int capacity)
    : m_iniPath(std::move(iniPath)), m_capacity(capacity) {
    const QSettings settings(m_iniPath, QSettings::IniFormat);
    for (int i = 0; i < m_capacity; ++i) {
        const QString path = settings.value(KeyOf(i)).toString();
        if (!path.isEmpty() && !m_files.contains(path)) {
            m_files.append(path);
        }
    }
}

void CRecentFiles::Add(const QString& path) {
    const QString absolute = AbsoluteFileName(path);
    m_files.removeAll(absolute);
    m_files.prepend(absolute);
    while (m_files.size() > m_capacity) {
        m_files.removeLast();
    }
    Write();
}

void CRecentFiles::Remove(const QString& path) {
    if (m_files.removeAll(AbsoluteFileName(path)) + m_files.removeAll(path) > 0) {
        Write();
    }
}

QString CRecentFiles::Folder() const {
    return m_files.isEmpty() ? QString() : QFileInfo(m_files.first()).absolutePath();
}

QString CRecentFiles::DefaultPath(const QString& programName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korvathvantrel/") + programName + QStringLiteral(".conf");
}

void CRecentFiles::Write() const {
    QDir().mkpath(QFileInfo(m_iniPath).absolutePath());
    std::string text = "[" + std::string(kSectionInFile) + "]\n";
    for (int i = 0; i < m_files.size(); ++i) {
        text += "File" + std::to_string(i + 1) + "=" + Quoted(m_files[i]) + "\n";
    }
    CAtomicFile file(FileNameOf(m_iniPath), AtomicFileOptions{0600});
    if (file.Open().ok) {
        file.Append(text);
        static_cast<void>(file.Commit());
    }
}
