#include "view/FileName.h"

#include <QDir>
#include <climits>
#include <string>
#include <unistd.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + a byte of 0x80..0xFF

// Whether name[i] stands for a byte: a low surrogate of the escapes' range that is no pair's second half.
bool IsEscape(const QString& name, qsizetype i) {
    const char16_t c = name[i].unicode();
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && !(i > 0 && name[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), or 0 when it is not one.
int Utf8Length(const unsigned char* p, qsizetype left) {
    const unsigned char b = p[0];
    int length = 0;
    char32_t min = 0;
    char32_t code = 0;
    if (b < 0x80) {
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        min = 0x80;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        min = 0x800;
        code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        min = 0x10000;
        code = b & 0x07;
    } else {
        return 0;
    }
    if (left < length) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

QString FileNameText(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = Utf8Length(p + i, bytes.size() - i);
        if (length == 0) {
            text += QChar(static_cast<char16_t>(kEscapeBase + p[i]));
            ++i;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + i, length);
        i += length;
    }
    return text;
}

QString FileNameText(const std::string& bytes) {
    return FileNameText(QByteArray::fromStdString(bytes));
}

QByteArray FileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0; // start of the characters not yet converted
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsEscape(name, i)) {
            continue;
        }
        bytes += QStringView(name).mid(run, i - run).toUtf8();
        if (i < name.size()) {
            bytes += static_cast<char>(name[i].unicode() - kEscapeBase);
        }
        run = i + 1;
    }
    return bytes;
}

std::string FileNameOf(const QString& name) {
    return FileNameBytes(name).toStdString();
}

QString AbsoluteFileName(const QString& name) {
    if (name.startsWith(u'/')) {
        return QDir::cleanPath(name);
    }
    std::string cwd(PATH_MAX, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        return QDir::cleanPath(QDir::currentPath() + u'/' + name);
    }
    cwd.resize(cwd.find('\0'));
    return QDir::cleanPath(FileNameText(cwd) + u'/' + name);
}

QString DisplayFileName(const QString& name) {
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (IsEscape(name, i)) {
            shown[i] = QChar::ReplacementCharacter;
        }
    }
    return shown;
}
