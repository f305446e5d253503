// libusb's and libftdi's codes sorted into the causes the program tells.
#include "providers/ftdi/UsbFailure.h"

#include "providers/ftdi/IFtdiUsb.h"

#include <gtest/gtest.h>
#include <libusb.h>
#include <utility>
#include <vector>

namespace {

using Failure = IFtdiUsb::Failure;

TEST(UsbFailure, LibusbAndLibftdiCodesAreSortedOut) {
    // Several codes share a cause: NO_DEVICE and NOT_FOUND both mean that the device is gone, and
    // five different transfer errors all become Io.
    const std::vector<std::pair<int, Failure>> libusb{
        {LIBUSB_SUCCESS, Failure::None},
        {LIBUSB_ERROR_ACCESS, Failure::Access},
        {LIBUSB_ERROR_NO_DEVICE, Failure::Gone},
        {LIBUSB_ERROR_NOT_FOUND, Failure::Gone},
        {LIBUSB_ERROR_BUSY, Failure::Busy},
        {LIBUSB_ERROR_NO_MEM, Failure::NoMemory},
        {LIBUSB_ERROR_IO, Failure::Io},
        {LIBUSB_ERROR_TIMEOUT, Failure::Io},
        {LIBUSB_ERROR_PIPE, Failure::Io},
        {LIBUSB_ERROR_OVERFLOW, Failure::Io},
        {LIBUSB_ERROR_INTERRUPTED, Failure::Io},
        {LIBUSB_ERROR_INVALID_PARAM, Failure::BadArgument},
        {LIBUSB_ERROR_NOT_SUPPORTED, Failure::Other},
        {LIBUSB_ERROR_OTHER, Failure::Other},
    };
    for (const auto& [code, failure] : libusb) {
        EXPECT_EQ(FailureForLibusb(code), failure) << libusb_error_name(code);
    }
    // The codes of libftdi's open are a numbering of their own, so the two functions cannot stand
    // in for each other: -3 is Busy here but LIBUSB_ERROR_ACCESS in libusb, and -6 is Io here but
    // LIBUSB_ERROR_BUSY there.
    const std::vector<std::pair<int, Failure>> open{
        {0, Failure::None},  {-3, Failure::Busy}, {-5, Failure::Busy}, {-11, Failure::Busy},
        {-4, Failure::Gone}, {-6, Failure::Io},   {-7, Failure::Io},   {-8, Failure::Other},
    };
    for (const auto& [code, failure] : open) {
        // Prints the bare number, since libusb_error_name would give it libusb's meaning.
        EXPECT_EQ(FailureForFtdiOpen(code), failure) << code;
    }
}

} // namespace
