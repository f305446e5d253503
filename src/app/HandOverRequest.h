#pragma once

#include <QByteArray>
#include <QString>

// What a second start asks of the running program over the local socket: bring its window to the front,
// or open a capture file as its own Open would. One request per connection, answered by one byte.
struct HandOverRequest {
    enum class Kind { Raise, Open };

    Kind kind = Kind::Raise;
    // Open: the file, an absolute path in the second start's view of the file system.
    QString path;

    // The bytes on the wire: the command and its argument, each ended by a NUL (no path holds one).
    [[nodiscard]] QByteArray Encode() const;

    enum class Parse { Incomplete, Complete, Invalid };
    // Reads what has arrived so far. Invalid: anything but one whole request (an unknown command, a
    // relative or over-long path, bytes after the request, more than kMaxBytes without an end).
    [[nodiscard]] static Parse Decode(const QByteArray& bytes, HandOverRequest& request);

    // A path of PATH_MAX bytes with its command: no longer request is ever sent.
    static constexpr qsizetype kMaxBytes = 4096 + 8;
    // The answers.
    static constexpr char kAccepted = 'y';
    static constexpr char kRefused = 'n';
};
