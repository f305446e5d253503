#pragma once

#include "capture/CAtomicFile.h"

#include <QIODevice>
#include <string>

// A QIODevice that writes a file as every file of the program is written (see CAtomicFile), for writers
// that take a device (the PDF writer). Nothing is in place until Commit; closing the device, as such a
// writer does when it ends, only stops the writes.
class CAtomicFileDevice : public QIODevice {
public:
    explicit CAtomicFileDevice(const std::string& path);

    // Opens the temporary for writing; the reason of a failure is kept for Commit.
    [[nodiscard]] FileResult OpenFile();
    // Puts the written file in place; fails with the first failure of a write, the flush or the rename.
    [[nodiscard]] FileResult Commit();

    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    CAtomicFile m_file;
    FileResult m_opened{false, EBADF};
};
