#include "app/instance/HandOverRequest.h"

#include "view/FileName.h"

#include <QList>
#include <algorithm>

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kOpen = QByteArrayLiteral("open");
// PATH_MAX counts the terminating NUL.
constexpr qsizetype kMaxPathBytes = 4095;

enum Field { kCommand, kToken, kPath };

[[nodiscard]] bool SoundToken(QByteArrayView token) {
    return token.size() <= HandOverRequest::kMaxTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < '\x7f'; });
}

// Whether `value`, the whole field or (`whole` false) the part of it that has arrived, can belong to a
// sound request.
[[nodiscard]] bool SoundField(int field, QByteArrayView value, bool whole) {
    switch (field) {
    case kCommand:
        return whole ? value == kRaise || value == kOpen
                     : kRaise.startsWith(value) || kOpen.startsWith(value);
    case kToken:
        return SoundToken(value);
    case kPath:
        return (value.isEmpty() ? !whole : value.front() == '/') && value.size() <= kMaxPathBytes;
    default:
        return false;
    }
}

} // namespace

QByteArray HandOverRequest::Encode() const {
    const QByteArray token = SoundToken(activationToken) ? activationToken : QByteArray();
    if (kind == Kind::Raise) {
        return kRaise + '\0' + token + '\0';
    }
    return kOpen + '\0' + token + '\0' + FileNameBytes(path) + '\0';
}

HandOverRequest::Parse HandOverRequest::Decode(const QByteArray& bytes, HandOverRequest& request) {
    if (bytes.size() > kMaxBytes) {
        return Parse::Invalid;
    }
    // The fields ended so far; the last part is one still arriving (empty when the bytes end a field).
    const QList<QByteArray> parts = bytes.split('\0');
    const qsizetype ended = parts.size() - 1;
    const qsizetype fieldCount = parts.front() == kOpen ? 3 : 2;
    if (ended > fieldCount || (ended == fieldCount && !parts.back().isEmpty())) {
        return Parse::Invalid;
    }
    // A whole request ends with its last field's NUL, after which nothing has come.
    for (qsizetype i = 0; i < std::min(parts.size(), fieldCount); ++i) {
        if (!SoundField(static_cast<int>(i), parts[i], i < ended)) {
            return Parse::Invalid;
        }
    }
    if (ended < fieldCount) {
        return Parse::Incomplete;
    }
    request = {fieldCount == 3 ? Kind::Open : Kind::Raise,
               fieldCount == 3 ? FileNameText(parts[kPath]) : QString(), parts[kToken]};
    return Parse::Complete;
}
