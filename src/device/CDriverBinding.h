#pragma once

#include "device/CD2xxDriver.h"

#include <array>
#include <functional>
#include <string>

// The D2XX library loaded at run time and its ten entry points, any of which may be missing. The
// library stays loaded until the binding is destroyed or another one is loaded.
class CDriverBinding final : public CD2xxDriver {
public:
    // The entry points in the order they are looked up.
    enum Entry {
        kFtOpen,
        kFtClose,
        kFtWrite,
        kFtRead,
        kFtGetStatus,
        kFtSetBaudRate,
        kFtSetDataCharacteristics,
        kFtSetFlowControl,
        kFtResetDevice,
        kFtPurge,
        kEntryCount
    };
    static constexpr std::array<const char*, kEntryCount> kEntryNames{"FT_Open",
                                                                      "FT_Close",
                                                                      "FT_Write",
                                                                      "FT_Read",
                                                                      "FT_GetStatus",
                                                                      "FT_SetBaudRate",
                                                                      "FT_SetDataCharacteristics",
                                                                      "FT_SetFlowControl",
                                                                      "FT_ResetDevice",
                                                                      "FT_Purge"};

    using Lookup = std::function<void*(const char* name)>;

    CDriverBinding() = default;
    ~CDriverBinding() override;

    // dlopen's path (a bare file name is searched only in the system's library paths) and binds the
    // entry points found. False when the library cannot be loaded; LastError() tells why.
    bool LoadDriver(const std::string& path);
    // Binds the entry points from another source (a library already loaded by the caller, or a test).
    void Bind(const Lookup& lookup);
    void Unload();

    [[nodiscard]] bool Loaded() const { return m_library != nullptr; }
    [[nodiscard]] bool Has(Entry entry) const { return m_entries[entry] != nullptr; }
    [[nodiscard]] const std::string& LastError() const { return m_error; }

    [[nodiscard]] bool CanStart() const override;
    d2xx::Status Open(int deviceNumber, d2xx::Handle* handle) override;
    d2xx::Status Close(d2xx::Handle handle) override;
    d2xx::Status Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                      d2xx::Dword* bytesReturned) override;
    d2xx::Status Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                       d2xx::Dword* bytesWritten) override;
    d2xx::Status GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                           d2xx::Dword* eventDWord) override;
    d2xx::Status ResetDevice(d2xx::Handle handle) override;
    d2xx::Status Purge(d2xx::Handle handle, d2xx::Ulong mask) override;

private:
    template <typename Fn> [[nodiscard]] Fn* Get(Entry entry) const {
        return reinterpret_cast<Fn*>(m_entries[entry]);
    }

    void* m_library = nullptr;
    std::array<void*, kEntryCount> m_entries{};
    std::string m_error;
};
