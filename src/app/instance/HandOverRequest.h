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
    // The desktop's leave to take the focus, given to the second start (XDG_ACTIVATION_TOKEN or
    // DESKTOP_STARTUP_ID); empty when it was started without one. Printable ASCII, no spaces.
    QByteArray activationToken;

    // The bytes on the wire: the command, the token and for Open the path, each ended by a NUL (no path
    // holds one). A token that is not printable ASCII or is over-long is left out.
    [[nodiscard]] QByteArray Encode() const;

    enum class Parse { Incomplete, Complete, Invalid };
    // Reads what has arrived so far. Invalid: anything but one whole request (an unknown command, a
    // token that is over-long or holds other than printable ASCII, a relative or over-long path, bytes
    // after the request, more than kMaxBytes without an end).
    [[nodiscard]] static Parse Decode(const QByteArray& bytes, HandOverRequest& request);

    // A startup notification's identifier or a Wayland activation token is far shorter.
    static constexpr qsizetype kMaxTokenBytes = 255;
    // A path of PATH_MAX bytes with its command and token: no longer request is ever sent.
    static constexpr qsizetype kMaxBytes = 4096 + 8 + kMaxTokenBytes + 1;
    // The answers.
    static constexpr char kAccepted = 'y';
    static constexpr char kRefused = 'n';
};
