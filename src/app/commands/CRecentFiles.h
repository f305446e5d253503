#pragma once

#include <QString>
#include <QStringList>

// The recent-file list: up to `capacity` paths, newest first, kept in an INI file that outlives the run
// ($XDG_CONFIG_HOME/korvathvantrel/<program>.conf). Every change is written at once.
class CRecentFiles {
public:
    CRecentFiles(QString iniPath, int capacity);

    [[nodiscard]] const QStringList& Files() const { return m_files; }
    // Puts `path` (made absolute) first, dropping an older entry of the same file and the oldest beyond
    // the capacity.
    void Add(const QString& path);
    void Remove(const QString& path);
    // The folder of the newest file, where Open and Save As start after a restart too; empty while the
    // list is.
    [[nodiscard]] QString Folder() const;

    // The profile file of the program named `programName` under the user's config directory.
    [[nodiscard]] static QString DefaultPath(const QString& programName);

private:
    void Write() const;

    QString m_iniPath;
    int m_capacity;
    QStringList m_files;
};
