#include "view/CAtomicFileDevice.h"

#include <cerrno>

CAtomicFileDevice::CAtomicFileDevice(const std::string& path) : m_file(path) {}

FileResult CAtomicFileDevice::OpenFile() {
    m_opened = m_file.Open();
    if (m_opened.ok) {
        open(QIODevice::WriteOnly);
    }
    return m_opened;
}

FileResult CAtomicFileDevice::Commit() {
    if (isOpen()) {
        close();
    }
    return m_opened.ok ? m_file.Commit() : m_opened;
}

qint64 CAtomicFileDevice::readData(char*, qint64) {
    return -1;
}

qint64 CAtomicFileDevice::writeData(const char* data, qint64 size) {
    if (!m_opened.ok || m_file.Error() != 0) {
        return -1;
    }
    m_file.Append({data, static_cast<std::size_t>(size)});
    return size;
}
