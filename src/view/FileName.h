#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// File names are bytes, which need not be valid UTF-8 (a name from another system or an old locale).
// Held in a QString, every byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80 + its
// value, so that FileNameBytes gives back exactly the bytes FileNameText was given, and every other
// character is itself. Qt's own encodeName and decodeName replace such bytes by U+FFFD and lose them.

// The name of `bytes` as a string.
[[nodiscard]] QString FileNameText(const QByteArray& bytes);
[[nodiscard]] QString FileNameText(const std::string& bytes);
// The bytes of a name made by FileNameText (or typed by the user).
[[nodiscard]] QByteArray FileNameBytes(const QString& name);
[[nodiscard]] std::string FileNameOf(const QString& name);
// `name` made absolute against the current directory (read as bytes), with "." and ".." resolved.
[[nodiscard]] QString AbsoluteFileName(const QString& name);
// `name` as it is shown: each byte that is not UTF-8 as U+FFFD.
[[nodiscard]] QString DisplayFileName(const QString& name);
