#pragma once

#include "device/CD2xxDriver.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The D2XX library loaded at run time and its ten entry points, any of which may be missing, plus the
// optional entry points of our own providers. The library stays loaded until the binding is destroyed
// or another one is loaded.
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
    // Loads the first of paths that can be loaded. When none can, LastError() has one line per path.
    bool LoadFirst(const std::vector<std::string>& paths);
    // Binds the entry points from another source (a library already loaded by the caller, or a test).
    void Bind(const Lookup& lookup);
    void Unload();

    [[nodiscard]] bool Loaded() const { return m_library != nullptr; }
    [[nodiscard]] bool Has(Entry entry) const { return m_entries[entry] != nullptr; }
    // The path given for the loaded library; empty when none is loaded.
    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] const std::string& LastError() const { return m_error; }
    // The entry points that Start or the reader need and the library lacks.
    [[nodiscard]] std::vector<std::string> MissingEntries() const;

    // Hands settings to a provider of ours. A library without the entry point accepts none: settings
    // given to it are an error.
    provider::Error Configure(const std::string& settings);
    // The provider's own description of what it drives; empty when it has none.
    [[nodiscard]] std::string Describe() const;
    // What the provider asks to tell the user after Configure (the relay's pseudo-terminal); empty when
    // nothing.
    [[nodiscard]] std::string Notice() const;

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
    [[nodiscard]] provider::Error LastProviderError() const override;
    void EndSession(d2xx::Handle handle) override;
    d2xx::Status CreateDeviceInfoList(d2xx::Dword* count) override;
    d2xx::Status GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count) override;
    [[nodiscard]] bool CanOpenEx() const override { return m_openEx != nullptr; }
    d2xx::Status OpenEx(void* arg1, d2xx::Dword flags, d2xx::Handle* handle) override;

private:
    template <typename Fn> [[nodiscard]] Fn* Get(Entry entry) const {
        return reinterpret_cast<Fn*>(m_entries[entry]);
    }

    void* m_library = nullptr;
    std::array<void*, kEntryCount> m_entries{};
    provider::LastErrorFn* m_lastError = nullptr;
    provider::ConfigureFn* m_configure = nullptr;
    provider::DescribeFn* m_describe = nullptr;
    provider::NoticeFn* m_notice = nullptr;
    provider::EndFn* m_end = nullptr;
    // Beside the ten: the device list and FT_OpenEx, each optional.
    d2xx::CreateDeviceInfoListFn* m_createList = nullptr;
    d2xx::GetDeviceInfoListFn* m_getList = nullptr;
    d2xx::OpenExFn* m_openEx = nullptr;
    std::string m_path;
    std::string m_error;
};
