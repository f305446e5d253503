#pragma once

#include "providers/ftdi/IFtdiUsb.h"

#include <string>

// What a libusb error code means for the provider (LIBUSB_ERROR_ACCESS: permissions, NO_DEVICE: unplugged).
[[nodiscard]] IFtdiUsb::Failure FailureForLibusb(int code);

// What a failed ftdi_usb_open_dev code means (libftdi 1.5's codes; the probe before it has already
// told permissions and a vanished device apart).
[[nodiscard]] IFtdiUsb::Failure FailureForFtdiOpen(int code);

// The reason for a libusb error code as an argument of a user text: our own text where we have one,
// else libusb's name for the code.
[[nodiscard]] std::string LibusbReason(int code);

// The reason for a failed ftdi_usb_open_dev code, likewise; `fallback` is libftdi's own text.
[[nodiscard]] std::string FtdiOpenReason(int code, const std::string& fallback);
