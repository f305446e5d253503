#pragma once

#include "device/UserText.h"

// The texts every provider gives for a call the program should never make (a handle that is not open,
// a missing argument), marked for the catalogue; %1 is the entry point.
namespace providertext {

inline constexpr const char* kNotOpen = QT_TRANSLATE_NOOP("UserText", "%1: 機器が開かれていません。");
inline constexpr const char* kNoHandle =
    QT_TRANSLATE_NOOP("UserText", "%1: ハンドルの格納先が渡されていません。");
inline constexpr const char* kUnknownMask = QT_TRANSLATE_NOOP("UserText", "%1: 不明なマスクです。");
inline constexpr const char* kOnlyDeviceZero = QT_TRANSLATE_NOOP("UserText", "開ける機器は 0 番だけです。");
inline constexpr const char* kAlreadyOpen = QT_TRANSLATE_NOOP("UserText", "機器はすでに開かれています。");

} // namespace providertext
