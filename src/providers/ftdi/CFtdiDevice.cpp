#include "providers/ftdi/CFtdiDevice.h"

#include "providers/ProviderTexts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The count of the previous status query when a read (or a purge) came after it.
constexpr d2xx::Dword kNoneReported = UINT32_MAX;

} // namespace

CFtdiDevice::CFtdiDevice(IFtdiUsb& usb, Limits limits) : m_usb(usb), m_limits(limits) {}

CFtdiDevice::~CFtdiDevice() {
    if (m_open) {
        Close(this);
    }
}

d2xx::Status CFtdiDevice::StatusFor(IFtdiUsb::Failure failure) {
    switch (failure) {
    case IFtdiUsb::Failure::None:
        return d2xx::kOk;
    case IFtdiUsb::Failure::NoDevice:
        return d2xx::kDeviceNotFound;
    case IFtdiUsb::Failure::Access:
    case IFtdiUsb::Failure::Busy:
        return d2xx::kDeviceNotOpened;
    case IFtdiUsb::Failure::Gone:
    case IFtdiUsb::Failure::Io:
        return d2xx::kIoError;
    case IFtdiUsb::Failure::NoMemory:
        return d2xx::kInsufficientResources;
    case IFtdiUsb::Failure::BadArgument:
        return d2xx::kInvalidParameter;
    case IFtdiUsb::Failure::Other:
        break;
    }
    return d2xx::kOtherError;
}

provider::Cause CFtdiDevice::CauseFor(IFtdiUsb::Failure failure) {
    switch (failure) {
    case IFtdiUsb::Failure::None:
        return provider::Cause::None;
    case IFtdiUsb::Failure::NoDevice:
        return provider::Cause::NoDevice;
    case IFtdiUsb::Failure::Access:
        return provider::Cause::Permission;
    case IFtdiUsb::Failure::Busy:
        return provider::Cause::Busy;
    case IFtdiUsb::Failure::Gone:
    case IFtdiUsb::Failure::Io:
        return provider::Cause::Io;
    case IFtdiUsb::Failure::BadArgument:
        return provider::Cause::Settings;
    case IFtdiUsb::Failure::NoMemory:
    case IFtdiUsb::Failure::Other:
        break;
    }
    return provider::Cause::Other;
}

d2xx::Status CFtdiDevice::Open(int deviceNumber, d2xx::Handle* handle) {
    if (handle == nullptr) {
        return Fail(d2xx::kInvalidArgs, provider::Cause::Other,
                    usertext::Compose(providertext::kNoHandle, {"FT_Open"}));
    }
    if (deviceNumber != 0) {
        return Fail(d2xx::kDeviceNotFound, provider::Cause::NoDevice, providertext::kOnlyDeviceZero);
    }
    return OpenChip({}, handle);
}

d2xx::Status CFtdiDevice::OpenEx(const void* arg, d2xx::Dword flags, d2xx::Handle* handle) {
    if (handle == nullptr) {
        return Fail(d2xx::kInvalidArgs, provider::Cause::Other,
                    usertext::Compose(providertext::kNoHandle, {"FT_OpenEx"}));
    }
    if (arg == nullptr || flags != d2xx::kOpenBySerialNumber) {
        return Fail(d2xx::kInvalidParameter, provider::Cause::Other,
                    QT_TRANSLATE_NOOP("UserText", "FT_OpenEx: 開けるのはシリアル番号で選んだ機器だけです。"));
    }
    const std::string serial = static_cast<const char*>(arg);
    if (serial.empty()) {
        return Fail(d2xx::kDeviceNotFound, provider::Cause::NoDevice,
                    QT_TRANSLATE_NOOP("UserText", "FT_OpenEx: シリアル番号が空です。"));
    }
    return OpenChip(serial, handle);
}

d2xx::Status CFtdiDevice::CreateDeviceInfoList(d2xx::Dword* count) {
    if (count == nullptr) {
        return d2xx::kInvalidParameter;
    }
    std::vector<IFtdiUsb::Chip> chips;
    std::lock_guard usbLock(m_usbMutex);
    const IFtdiUsb::Result listed = m_usb.List(chips);
    if (!listed.Ok()) {
        *count = 0;
        return Fail(listed);
    }
    // Our own open chip is busy: this program has it.
    const std::string mine = m_open ? m_usb.OpenSerial() : std::string();
    for (IFtdiUsb::Chip& chip : chips) {
        chip.busy = chip.busy || (!mine.empty() && chip.serial == mine);
    }
    m_listed = std::move(chips);
    *count = static_cast<d2xx::Dword>(m_listed.size());
    return d2xx::kOk;
}

d2xx::Status CFtdiDevice::GetDeviceInfoList(d2xx::DeviceListInfoNode* list, d2xx::Dword* count) {
    if (list == nullptr || count == nullptr) {
        return d2xx::kInvalidParameter;
    }
    std::lock_guard usbLock(m_usbMutex);
    const std::size_t n = std::min<std::size_t>(*count, m_listed.size());
    for (std::size_t i = 0; i < n; ++i) {
        d2xx::DeviceListInfoNode node{};
        node.Flags = m_listed[i].busy ? d2xx::kFlagOpened : 0;
        node.LocId = static_cast<d2xx::Dword>(i);
        std::snprintf(node.SerialNumber, sizeof node.SerialNumber, "%s", m_listed[i].serial.c_str());
        std::snprintf(node.Description, sizeof node.Description, "%s", m_listed[i].description.c_str());
        list[i] = node;
    }
    *count = static_cast<d2xx::Dword>(n);
    return d2xx::kOk;
}

d2xx::Status CFtdiDevice::OpenChip(const std::string& serial, d2xx::Handle* handle) {
    std::unique_lock usbLock(m_usbMutex);
    if (m_open) {
        usbLock.unlock();
        return Fail(d2xx::kDeviceNotOpened, provider::Cause::Busy, providertext::kAlreadyOpen);
    }
    const IFtdiUsb::Result opened = m_usb.Open(serial);
    if (!opened.Ok()) {
        return Fail(opened);
    }
    // A short latency lets an empty read return soon, so the reader notices Close quickly.
    for (const IFtdiUsb::Result& step : {m_usb.SetLatency(kLatencyMs), m_usb.PurgeRx(), m_usb.PurgeTx()}) {
        if (!step.Ok()) {
            m_usb.Close();
            return Fail(step);
        }
    }
    {
        std::lock_guard ringLock(m_ringMutex);
        m_ring.clear();
        m_failed = false;
        m_readFailure = {};
        m_lastReported = kNoneReported;
    }
    m_stop = false;
    m_open = true;
    m_reader = std::thread([this] { ReaderLoop(); });
    *handle = this;
    return d2xx::kOk;
}

d2xx::Status CFtdiDevice::Close(d2xx::Handle handle) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_Close"}));
    }
    StopReader();
    {
        std::lock_guard usbLock(m_usbMutex);
        m_usb.Close();
    }
    {
        std::lock_guard ringLock(m_ringMutex);
        m_ring.clear();
    }
    m_open = false;
    return d2xx::kOk;
}

d2xx::Status CFtdiDevice::Read(d2xx::Handle handle, void* buffer, d2xx::Dword bytesToRead,
                               d2xx::Dword* bytesReturned) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_Read"}));
    }
    std::unique_lock ringLock(m_ringMutex);
    m_ringChanged.wait_for(ringLock, m_limits.readTimeout,
                           [&] { return m_ring.size() >= bytesToRead || m_failed; });
    const std::size_t count = std::min<std::size_t>(bytesToRead, m_ring.size());
    if (count == 0 && m_failed) {
        const IFtdiUsb::Result failure = m_readFailure;
        ringLock.unlock();
        *bytesReturned = 0;
        return Fail(failure);
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::copy_n(m_ring.begin(), count, out);
    m_ring.erase(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(count));
    m_lastReported = kNoneReported;
    ringLock.unlock();
    m_ringChanged.notify_all();
    *bytesReturned = static_cast<d2xx::Dword>(count);
    return d2xx::kOk;
}

d2xx::Status CFtdiDevice::Write(d2xx::Handle handle, const void* buffer, d2xx::Dword bytesToWrite,
                                d2xx::Dword* bytesWritten) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_Write"}));
    }
    std::lock_guard usbLock(m_usbMutex);
    const IFtdiUsb::Result written =
        m_usb.Write(static_cast<const std::uint8_t*>(buffer), static_cast<int>(bytesToWrite));
    *bytesWritten = written.Ok() ? static_cast<d2xx::Dword>(written.value) : 0;
    return written.Ok() ? d2xx::kOk : Fail(written);
}

d2xx::Status CFtdiDevice::GetStatus(d2xx::Handle handle, d2xx::Dword* rxBytes, d2xx::Dword* txBytes,
                                    d2xx::Dword* eventDWord) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_GetStatus"}));
    }
    std::unique_lock ringLock(m_ringMutex);
    const auto count = static_cast<d2xx::Dword>(m_ring.size());
    // After a failure the bytes already received are still handed out; once a query finds the same
    // count as the one before with no read between, the failure is reported, so a fragment left over
    // does not hide it.
    if (m_failed && (count == 0 || count == m_lastReported)) {
        const IFtdiUsb::Result failure = m_readFailure;
        ringLock.unlock();
        return Fail(failure);
    }
    m_lastReported = count;
    ringLock.unlock();
    *rxBytes = count;
    *txBytes = 0;
    *eventDWord = 0;
    return d2xx::kOk;
}

d2xx::Status CFtdiDevice::ResetDevice(d2xx::Handle handle) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_ResetDevice"}));
    }
    std::lock_guard usbLock(m_usbMutex);
    const IFtdiUsb::Result reset = m_usb.Reset();
    return reset.Ok() ? d2xx::kOk : Fail(reset);
}

d2xx::Status CFtdiDevice::Purge(d2xx::Handle handle, d2xx::Ulong mask) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_Purge"}));
    }
    if ((mask & ~(d2xx::kPurgeRx | d2xx::kPurgeTx)) != 0) {
        return Fail(d2xx::kInvalidParameter, provider::Cause::Other,
                    usertext::Compose(providertext::kUnknownMask, {"FT_Purge"}));
    }
    std::lock_guard usbLock(m_usbMutex);
    if ((mask & d2xx::kPurgeRx) != 0) {
        const IFtdiUsb::Result purged = m_usb.PurgeRx();
        if (!purged.Ok()) {
            return Fail(purged);
        }
        {
            std::lock_guard ringLock(m_ringMutex);
            m_ring.clear();
            m_lastReported = kNoneReported;
        }
        m_ringChanged.notify_all();
    }
    if ((mask & d2xx::kPurgeTx) != 0) {
        const IFtdiUsb::Result purged = m_usb.PurgeTx();
        if (!purged.Ok()) {
            return Fail(purged);
        }
    }
    return d2xx::kOk;
}

d2xx::Status CFtdiDevice::SetBaudRate(d2xx::Handle handle, d2xx::Ulong baudRate) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_SetBaudRate"}));
    }
    if (baudRate == 0 || baudRate > 12'000'000) {
        return Fail(d2xx::kInvalidBaudRate, provider::Cause::Settings,
                    usertext::Compose(QT_TRANSLATE_NOOP("UserText", "ボーレート %1 は範囲外です。"),
                                      {std::to_string(baudRate)}));
    }
    std::lock_guard usbLock(m_usbMutex);
    const IFtdiUsb::Result set = m_usb.SetBaudRate(static_cast<int>(baudRate));
    if (set.failure == IFtdiUsb::Failure::BadArgument) {
        Fail(set);
        return d2xx::kInvalidBaudRate;
    }
    return set.Ok() ? d2xx::kOk : Fail(set);
}

d2xx::Status CFtdiDevice::SetDataCharacteristics(d2xx::Handle handle, d2xx::Uchar wordLength,
                                                 d2xx::Uchar stopBits, d2xx::Uchar parity) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_SetDataCharacteristics"}));
    }
    if ((wordLength != d2xx::kBits7 && wordLength != d2xx::kBits8) ||
        (stopBits != d2xx::kStopBits1 && stopBits != d2xx::kStopBits2) || parity > d2xx::kParitySpace) {
        return Fail(d2xx::kInvalidParameter, provider::Cause::Settings,
                    usertext::Compose(
                        QT_TRANSLATE_NOOP("UserText", "%1: データ長、ストップビットかパリティが不明です。"),
                        {"FT_SetDataCharacteristics"}));
    }
    static constexpr IFtdiUsb::Parity kParities[] = {IFtdiUsb::Parity::None, IFtdiUsb::Parity::Odd,
                                                     IFtdiUsb::Parity::Even, IFtdiUsb::Parity::Mark,
                                                     IFtdiUsb::Parity::Space};
    std::lock_guard usbLock(m_usbMutex);
    const IFtdiUsb::Result set = m_usb.SetLineProperty(
        wordLength, stopBits == d2xx::kStopBits2 ? IFtdiUsb::StopBits::Two : IFtdiUsb::StopBits::One,
        kParities[parity]);
    return set.Ok() ? d2xx::kOk : Fail(set);
}

d2xx::Status CFtdiDevice::SetFlowControl(d2xx::Handle handle, d2xx::Ushort flowControl, d2xx::Uchar xon,
                                         d2xx::Uchar xoff) {
    if (!Valid(handle)) {
        return Fail(d2xx::kInvalidHandle, provider::Cause::Other,
                    usertext::Compose(providertext::kNotOpen, {"FT_SetFlowControl"}));
    }
    IFtdiUsb::Flow flow = IFtdiUsb::Flow::None;
    switch (flowControl) {
    case d2xx::kFlowNone:
        break;
    case d2xx::kFlowRtsCts:
        flow = IFtdiUsb::Flow::RtsCts;
        break;
    case d2xx::kFlowDtrDsr:
        flow = IFtdiUsb::Flow::DtrDsr;
        break;
    case d2xx::kFlowXonXoff:
        flow = IFtdiUsb::Flow::XonXoff;
        break;
    default:
        return Fail(d2xx::kInvalidParameter, provider::Cause::Settings,
                    usertext::Compose(QT_TRANSLATE_NOOP("UserText", "%1: 不明なフロー制御です。"),
                                      {"FT_SetFlowControl"}));
    }
    std::lock_guard usbLock(m_usbMutex);
    const IFtdiUsb::Result set = m_usb.SetFlowControl(flow, xon, xoff);
    return set.Ok() ? d2xx::kOk : Fail(set);
}

provider::Error CFtdiDevice::LastError() const {
    std::lock_guard lock(m_errorMutex);
    return m_lastError;
}

bool CFtdiDevice::Valid(d2xx::Handle handle) const {
    return handle == this && m_open;
}

d2xx::Status CFtdiDevice::Fail(const IFtdiUsb::Result& result) {
    return Fail(StatusFor(result.failure), CauseFor(result.failure), result.text);
}

d2xx::Status CFtdiDevice::Fail(d2xx::Status status, provider::Cause cause, const std::string& text) {
    std::lock_guard lock(m_errorMutex);
    m_lastError = {cause, text};
    return status;
}

void CFtdiDevice::ReaderLoop() {
    std::vector<std::uint8_t> chunk(kChunkBytes);
    while (!m_stop) {
        {
            std::unique_lock ringLock(m_ringMutex);
            m_ringChanged.wait(
                ringLock, [this] { return m_ring.size() + kChunkBytes <= m_limits.ringBytes || m_stop; });
        }
        if (m_stop) {
            return;
        }
        int got = 0;
        bool failed = false;
        {
            std::lock_guard usbLock(m_usbMutex);
            const IFtdiUsb::Result read = m_usb.Read(chunk.data(), static_cast<int>(kChunkBytes));
            std::lock_guard ringLock(m_ringMutex);
            if (!read.Ok()) {
                failed = true;
                m_failed = true;
                m_readFailure = read;
            } else {
                got = read.value;
                m_ring.insert(m_ring.end(), chunk.begin(), chunk.begin() + got);
            }
        }
        m_ringChanged.notify_all();
        if (failed) {
            return;
        }
        // The chip answers an empty read after its latency; a millisecond's pause keeps a chip that
        // answers at once from spinning this thread.
        if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void CFtdiDevice::StopReader() {
    m_stop = true;
    m_ringChanged.notify_all();
    if (m_reader.joinable()) {
        m_reader.join();
    }
}
