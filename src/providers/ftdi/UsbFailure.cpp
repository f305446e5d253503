#include "providers/ftdi/UsbFailure.h"

#include "device/UserText.h"

#include <libusb.h>

IFtdiUsb::Failure FailureForLibusb(int code) {
    switch (code) {
    case LIBUSB_SUCCESS:
        return IFtdiUsb::Failure::None;
    case LIBUSB_ERROR_ACCESS:
        return IFtdiUsb::Failure::Access;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
        return IFtdiUsb::Failure::Gone;
    case LIBUSB_ERROR_BUSY:
        return IFtdiUsb::Failure::Busy;
    case LIBUSB_ERROR_NO_MEM:
        return IFtdiUsb::Failure::NoMemory;
    case LIBUSB_ERROR_IO:
    case LIBUSB_ERROR_TIMEOUT:
    case LIBUSB_ERROR_PIPE:
    case LIBUSB_ERROR_OVERFLOW:
    case LIBUSB_ERROR_INTERRUPTED:
        return IFtdiUsb::Failure::Io;
    case LIBUSB_ERROR_INVALID_PARAM:
        return IFtdiUsb::Failure::BadArgument;
    default:
        return IFtdiUsb::Failure::Other;
    }
}

IFtdiUsb::Failure FailureForFtdiOpen(int code) {
    switch (code) {
    case 0:
        return IFtdiUsb::Failure::None;
    case -3:  // the configuration cannot be set: another interface is held by a driver
    case -5:  // the interface cannot be claimed
    case -11: // the kernel driver cannot be detached
        return IFtdiUsb::Failure::Busy;
    case -4: // libusb_open failed after the probe succeeded: the device went in between
        return IFtdiUsb::Failure::Gone;
    case -6: // reset failed
    case -7: // the initial baud rate could not be set
        return IFtdiUsb::Failure::Io;
    default:
        return IFtdiUsb::Failure::Other;
    }
}

std::string LibusbReason(int code) {
    switch (code) {
    case LIBUSB_ERROR_ACCESS:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "アクセスする権限がありません。"));
    case LIBUSB_ERROR_NO_DEVICE:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器が取り外されました。"));
    case LIBUSB_ERROR_NOT_FOUND:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器が見つかりません。"));
    case LIBUSB_ERROR_BUSY:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器は使用中です。"));
    case LIBUSB_ERROR_NO_MEM:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "メモリが足りません。"));
    case LIBUSB_ERROR_IO:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "USB の入出力でエラーが起きました。"));
    case LIBUSB_ERROR_TIMEOUT:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器が時間内に応答しませんでした。"));
    case LIBUSB_ERROR_PIPE:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器が要求を受け付けませんでした。"));
    case LIBUSB_ERROR_OVERFLOW:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器が予定より多くのデータを返しました。"));
    default:
        return libusb_error_name(code);
    }
}

std::string FtdiOpenReason(int code, const std::string& fallback) {
    switch (FailureForFtdiOpen(code)) {
    case IFtdiUsb::Failure::Busy:
        return usertext::Nested(QT_TRANSLATE_NOOP(
            "UserText", "インターフェースを確保できません（ほかのドライバかプログラムが使用中です）。"));
    case IFtdiUsb::Failure::Gone:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器が取り外されました。"));
    case IFtdiUsb::Failure::Io:
        return usertext::Nested(QT_TRANSLATE_NOOP("UserText", "機器の初期設定に失敗しました。"));
    default:
        return fallback;
    }
}
