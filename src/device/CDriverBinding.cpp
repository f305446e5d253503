#include "device/CDriverBinding.h"

#include "device/UserText.h"

#include <dlfcn.h>
#include <filesystem>

namespace {

// Returned for a call whose entry point is missing; Start checks CanStart first, so it is a guard.
constexpr d2xx::Status kMissing = d2xx::kDeviceNotOpened;
// Texts a provider hands back are cut here; a failure is told in a line or two.
constexpr unsigned kTextSize = 1024;

// The calls that Start and the reader make; the other three are bound but never called.
constexpr std::array kNeeded{CDriverBinding::kFtOpen,      CDriverBinding::kFtClose,
                             CDriverBinding::kFtWrite,     CDriverBinding::kFtRead,
                             CDriverBinding::kFtGetStatus, CDriverBinding::kFtResetDevice,
                             CDriverBinding::kFtPurge};

// Why dlopen refused `path`, in a text of the program's where the cause is plain; the loader's own
// words (`why`) otherwise.
[[nodiscard]] std::string LoadFailure(const std::string& path, const char* why) {
    const std::string loader = why != nullptr ? why : "";
    if (path.find('/') != std::string::npos) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "%1: ファイルがありません。"), {path});
        }
    } else if (loader.rfind(path + ": ", 0) == 0) {
        // The loader names a library it found by its full path, and a missing dependency by that
        // dependency's name; the bare name itself only when the search found nothing.
        return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "%1 はシステムのライブラリパスにありません。"),
                                 {path});
    }
    return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "%1 を読み込めません: %2"), {path, loader});
}

} // namespace

CDriverBinding::~CDriverBinding() {
    Unload();
}

bool CDriverBinding::LoadDriver(const std::string& path) {
    Unload();
    // dlopen(nullptr) would hand back the program itself.
    if (path.empty()) {
        m_error = QT_TRANSLATE_NOOP("UserText", "ドライバのライブラリが指定されていません。");
        return false;
    }
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        m_error = LoadFailure(path, dlerror());
        return false;
    }
    m_error.clear();
    m_path = path;
    Bind([this](const char* name) { return dlsym(m_library, name); });
    return true;
}

bool CDriverBinding::LoadFirst(const std::vector<std::string>& paths) {
    std::string errors;
    for (const std::string& path : paths) {
        if (LoadDriver(path)) {
            return true;
        }
        errors += (errors.empty() ? "" : "\n") + m_error;
    }
    m_error = errors;
    return false;
}

void CDriverBinding::Bind(const Lookup& lookup) {
    for (std::size_t i = 0; i < kEntryNames.size(); ++i) {
        m_entries[i] = lookup(kEntryNames[i]);
    }
    m_lastError = reinterpret_cast<provider::LastErrorFn*>(lookup(provider::kLastErrorName));
    m_configure = reinterpret_cast<provider::ConfigureFn*>(lookup(provider::kConfigureName));
    m_describe = reinterpret_cast<provider::DescribeFn*>(lookup(provider::kDescribeName));
    m_notice = reinterpret_cast<provider::NoticeFn*>(lookup(provider::kNoticeName));
    m_end = reinterpret_cast<provider::EndFn*>(lookup(provider::kEndName));
    m_createList = reinterpret_cast<d2xx::CreateDeviceInfoListFn*>(lookup("FT_CreateDeviceInfoList"));
    m_getList = reinterpret_cast<d2xx::GetDeviceInfoListFn*>(lookup("FT_GetDeviceInfoList"));
    m_openEx = reinterpret_cast<d2xx::OpenExFn*>(lookup("FT_OpenEx"));
}

void CDriverBinding::Unload() {
    m_entries.fill(nullptr);
    m_lastError = nullptr;
    m_configure = nullptr;
    m_describe = nullptr;
    m_notice = nullptr;
    m_end = nullptr;
    m_createList = nullptr;
    m_getList = nullptr;
    m_openEx = nullptr;
    m_path.clear();
    if (m_library != nullptr) {
        dlclose(m_library);
        m_library = nullptr;
    }
}

std::vector<std::string> CDriverBinding::MissingEntries() const {
    std::vector<std::string> missing;
    for (const Entry entry : kNeeded) {
        if (!Has(entry)) {
            missing.emplace_back(kEntryNames[entry]);
        }
    }
    return missing;
}

provider::Error CDriverBinding::Configure(const std::string& settings) {
    if (m_configure == nullptr) {
        return settings.empty()
                   ? provider::Error{}
                   : provider::Error{provider::Cause::Settings,
                                     QT_TRANSLATE_NOOP("UserText", "このライブラリは設定を受け付けません。")};
    }
    if (m_configure(settings.c_str()) == 0) {
        return {};
    }
    provider::Error error = LastProviderError();
    if (error.cause == provider::Cause::None) {
        error.cause = provider::Cause::Settings;
    }
    return error;
}

std::string CDriverBinding::Describe() const {
    if (m_describe == nullptr) {
        return {};
    }
    char text[kTextSize] = {};
    m_describe(text, sizeof text);
    text[sizeof text - 1] = '\0';
    return text;
}

std::string CDriverBinding::Notice() const {
    if (m_notice == nullptr) {
        return {};
    }
    char text[kTextSize] = {};
    m_notice(text, sizeof text);
    text[sizeof text - 1] = '\0';
    return text;
}

provider::Error CDriverBinding::LastProviderError() const {
    if (m_lastError == nullptr) {
        return {};
    }
    char text[kTextSize] = {};
    const int cause = m_lastError(text, sizeof text);
    text[sizeof text - 1] = '\0';
    const bool known = cause >= 0 && cause <= static_cast<int>(provider::Cause::Other);
    return {known ? static_cast<provider::Cause>(cause) : provider::Cause::Other, text};
}

void CDriverBinding::EndSession(d2xx::Handle handle) {
    if (m_end != nullptr) {
        m_end(handle);
    }
}

d2xx::Status CDriverBinding::CreateDeviceInfoList(d2xx::Dword* count) {
    if (m_createList == nullptr || m_getList == nullptr) {
        return CD2xxDriver::CreateDeviceInfoList(count);
    }
    return m_createList(count);
}

d2xx::Status CDriverBinding::GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count) {
    if (m_createList == nullptr || m_getList == nullptr) {
        return CD2xxDriver::GetDeviceInfoList(list, count);
    }
    return m_getList(list, count);
}

d2xx::Status CDriverBinding::OpenEx(void* arg1, d2xx::Dword flags, d2xx::Handle* handle) {
    return m_openEx != nullptr ? m_openEx(arg1, flags, handle) : CD2xxDriver::OpenEx(arg1, flags, handle);
}

bool CDriverBinding::CanStart() const {
    return MissingEntries().empty();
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
