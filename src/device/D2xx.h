#pragma once

#include <cstdint>

// The D2XX driver interface as documented by FTDI for Linux, declared here by us: on Linux DWORD and
// ULONG are 32 bits, a handle is an opaque pointer, and a status of 0 means success.
namespace d2xx {

using Dword = std::uint32_t;
using Ulong = std::uint32_t;
using Ushort = std::uint16_t;
using Uchar = std::uint8_t;
using Handle = void*;
using Status = Ulong;

inline constexpr Status kOk = 0;
inline constexpr Status kInvalidHandle = 1;
inline constexpr Status kDeviceNotFound = 2;
inline constexpr Status kDeviceNotOpened = 3;
inline constexpr Status kIoError = 4;
inline constexpr Status kInsufficientResources = 5;
inline constexpr Status kInvalidParameter = 6;
inline constexpr Status kInvalidBaudRate = 7;
inline constexpr Status kInvalidArgs = 16;
inline constexpr Status kNotSupported = 17;
inline constexpr Status kOtherError = 18;

inline constexpr Ulong kPurgeRx = 1;
inline constexpr Ulong kPurgeTx = 2;

// Arguments of FT_SetDataCharacteristics and FT_SetFlowControl.
inline constexpr Uchar kBits7 = 7;
inline constexpr Uchar kBits8 = 8;
inline constexpr Uchar kStopBits1 = 0;
inline constexpr Uchar kStopBits2 = 2;
inline constexpr Uchar kParityNone = 0;
inline constexpr Uchar kParityOdd = 1;
inline constexpr Uchar kParityEven = 2;
inline constexpr Uchar kParityMark = 3;
inline constexpr Uchar kParitySpace = 4;
inline constexpr Ushort kFlowNone = 0x0000;
inline constexpr Ushort kFlowRtsCts = 0x0100;
inline constexpr Ushort kFlowDtrDsr = 0x0200;
inline constexpr Ushort kFlowXonXoff = 0x0400;

// The device list: one node per device the library sees. Flags: kFlagOpened while some program has it
// open. FT_OpenEx's flags tell what its first argument points to.
struct DeviceListInfoNode {
    Ulong Flags;
    Ulong Type;
    Ulong ID;
    Dword LocId;
    char SerialNumber[16];
    char Description[64];
    Handle ftHandle;
};
inline constexpr Ulong kFlagOpened = 1;
inline constexpr Ulong kFlagHighSpeed = 2;
inline constexpr Dword kOpenBySerialNumber = 1;
inline constexpr Dword kOpenByDescription = 2;
inline constexpr Dword kOpenByLocation = 4;

extern "C" {
using CreateDeviceInfoListFn = Status(Dword* numDevs);
using GetDeviceInfoListFn = Status(DeviceListInfoNode* list, Dword* numDevs);
using OpenExFn = Status(void* arg1, Dword flags, Handle* handle);
using OpenFn = Status(int deviceNumber, Handle* handle);
using CloseFn = Status(Handle handle);
using ReadFn = Status(Handle handle, void* buffer, Dword bytesToRead, Dword* bytesReturned);
using WriteFn = Status(Handle handle, void* buffer, Dword bytesToWrite, Dword* bytesWritten);
using GetStatusFn = Status(Handle handle, Dword* rxBytes, Dword* txBytes, Dword* eventDWord);
using SetBaudRateFn = Status(Handle handle, Ulong baudRate);
using SetDataCharacteristicsFn = Status(Handle handle, Uchar wordLength, Uchar stopBits, Uchar parity);
using SetFlowControlFn = Status(Handle handle, Ushort flowControl, Uchar xon, Uchar xoff);
using ResetDeviceFn = Status(Handle handle);
using PurgeFn = Status(Handle handle, Ulong mask);
}

} // namespace d2xx
