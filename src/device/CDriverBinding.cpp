#include "device/CDriverBinding.h"

#include <dlfcn.h>

namespace {

// Returned for a call whose entry point is missing; Start checks CanStart first, so it is a guard.
constexpr d2xx::Status kMissing = d2xx::kDeviceNotOpened;

} // namespace

CDriverBinding::~CDriverBinding() {
    Unload();
}

bool CDriverBinding::LoadDriver(const std::string& path) {
    Unload();
    // dlopen(nullptr) would hand back the program itself.
    if (path.empty()) {
        m_error = "no driver library named";
        return false;
    }
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        const char* why = dlerror();
        m_error = why != nullptr ? why : "cannot load " + path;
        return false;
    }
    m_error.clear();
    Bind([this](const char* name) { return dlsym(m_library, name); });
    return true;
}

void CDriverBinding::Bind(const Lookup& lookup) {
    for (std::size_t i = 0; i < kEntryNames.size(); ++i) {
        m_entries[i] = lookup(kEntryNames[i]);
    }
}

void CDriverBinding::Unload() {
    m_entries.fill(nullptr);
    if (m_library != nullptr) {
        dlclose(m_library);
        m_library = nullptr;
    }
}

bool CDriverBinding::CanStart() const {
    return Has(kFtOpen) && Has(kFtClose) && Has(kFtWrite) && Has(kFtRead) && Has(kFtGetStatus) &&
           Has(kFtResetDevice) && Has(kFtPurge);
}

d2xx::Status CDriverBinding::Open(int deviceNumber, d2xx::Handle* handle) {
    auto* fn = Get<d2xx::OpenFn>(kFtOpen);
    return fn != nullptr ? fn(deviceNumber, handle) : kMissing;
}

d2xx::Status CDriverBinding::Close(d2xx::Handle handle) {
    auto* fn = Get<d2xx::CloseFn>(kFtClose);
    return fn != nullptr ? fn(handle) : kMissing;
}

d2xx::Status CDriverBinding::Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                                  d2xx::Dword* bytesReturned) {
    auto* fn = Get<d2xx::ReadFn>(kFtRead);
    return fn != nullptr ? fn(handle, buffer, bytesToRead, bytesReturned) : kMissing;
}

d2xx::Status CDriverBinding::Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                                   d2xx::Dword* bytesWritten) {
    auto* fn = Get<d2xx::WriteFn>(kFtWrite);
    // The library's prototype takes a non-const buffer but only reads it.
    return fn != nullptr ? fn(handle, const_cast<void*>(buffer), bytesToWrite, bytesWritten) : kMissing;
}

d2xx::Status CDriverBinding::GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                       d2xx::Dword* eventDWord) {
    auto* fn = Get<d2xx::GetStatusFn>(kFtGetStatus);
    return fn != nullptr ? fn(handle, rxBytes, txBytes, eventDWord) : kMissing;
}

d2xx::Status CDriverBinding::ResetDevice(d2xx::Handle handle) {
    auto* fn = Get<d2xx::ResetDeviceFn>(kFtResetDevice);
    return fn != nullptr ? fn(handle) : kMissing;
}

d2xx::Status CDriverBinding::Purge(d2xx::Handle handle, d2xx::Ulong mask) {
    auto* fn = Get<d2xx::PurgeFn>(kFtPurge);
    return fn != nullptr ? fn(handle, mask) : kMissing;
}
