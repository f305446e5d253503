/*
 * Turns a hand-over request into NUL-ended fields and back. The decoder keeps no state: it is
 * given all bytes received so far and judges them anew, rejecting as soon as no further bytes
 * could make them valid.
 */
#include "app/HandOverRequest.h"

#include <QFile>

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kOpen = QByteArrayLiteral("open");
// PATH_MAX counts the terminating NUL.
constexpr qsizetype kMaxPathBytes = 4095;

} // namespace

QByteArray HandOverRequest::Encode() const {
    if (kind == Kind::Raise) {
        return kRaise + '\0';
    }
    return kOpen + '\0' + QFile::encodeName(path) + '\0';
}

HandOverRequest::Parse HandOverRequest::Decode(const QByteArray& bytes, HandOverRequest& request) {
    if (bytes.size() > kMaxBytes) {
        return Parse::Invalid;
    }
    const qsizetype commandEnd = bytes.indexOf('\0');
    if (commandEnd < 0) {
        // Longer than any command: it cannot become one.
        return bytes.size() > qMax(kOpen.size(), kRaise.size()) ? Parse::Invalid : Parse::Incomplete;
    }
    const QByteArray command = bytes.left(commandEnd);
    if (command == kRaise) {
        // A raise takes no argument, so its NUL must be the last byte.
        if (bytes.size() != commandEnd + 1) {
            return Parse::Invalid;
        }
        request = {Kind::Raise, {}};
        return Parse::Complete;
    }
    if (command != kOpen) {
        return Parse::Invalid;
    }
    const qsizetype pathStart = commandEnd + 1;
    // A relative path is refused at its first byte, before its end has arrived.
    if (bytes.size() > pathStart && bytes[pathStart] != '/') {
        return Parse::Invalid;
    }
    const qsizetype pathEnd = bytes.indexOf('\0', pathStart);
    if (pathEnd < 0) {
        return bytes.size() - pathStart > kMaxPathBytes ? Parse::Invalid : Parse::Incomplete;
    }
    const qsizetype pathBytes = pathEnd - pathStart;
    // For "open", NUL, "/a", NUL the path starts at 5 and ends at 7, giving 2 path bytes and a
    // total of 8.
    if (pathBytes == 0 || pathBytes > kMaxPathBytes || bytes.size() != pathEnd + 1) {
        return Parse::Invalid;
    }
    request = {Kind::Open, QFile::decodeName(bytes.mid(pathStart, pathBytes))};
    return Parse::Complete;
}
