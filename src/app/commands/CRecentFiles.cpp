#include "app/commands/CRecentFiles.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString KeyOf(int index) {
    return kSection + QStringLiteral("/File%1").arg(index + 1);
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
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_files.removeAll(absolute);
    m_files.prepend(absolute);
    while (m_files.size() > m_capacity) {
        m_files.removeLast();
    }
    Write();
}

void CRecentFiles::Remove(const QString& path) {
    if (m_files.removeAll(QFileInfo(path).absoluteFilePath()) + m_files.removeAll(path) > 0) {
        Write();
    }
}

QString CRecentFiles::DefaultPath(const QString& programName) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korvathvantrel/") + programName + QStringLiteral(".conf");
}

void CRecentFiles::Write() const {
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.remove(kSection);
    for (int i = 0; i < m_files.size(); ++i) {
        settings.setValue(KeyOf(i), m_files[i]);
    }
    settings.sync();
}
