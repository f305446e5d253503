#include "providers/ftdi/CLibFtdiUsb.h"

#include "device/UserText.h"
#include "providers/ftdi/UsbFailure.h"

#include <algorithm>
#include <cstdio>
#include <ftdi.h>
#include <libusb.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// libftdi's code for a context without an open device.
constexpr int kDeviceUnavailable = -666;

constexpr const char* kFlowControl = QT_TRANSLATE_NOOP("UserText", "フロー制御を設定できません。");

// The chip named for the user, with the reason it cannot be opened.
[[nodiscard]] std::string CannotOpen(libusb_device* device, int productId, const std::string& reason) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", CLibFtdiUsb::kVendorId, productId);
    return usertext::Compose(QT_TRANSLATE_NOOP("UserText", "FTDI %1（バス %2、デバイス %3）を開けません。%4"),
                             {ids, std::to_string(libusb_get_bus_number(device)),
                              std::to_string(libusb_get_device_address(device)), reason});
}

// The chips of a search by bus and address, so that the list and "the first chip" do not follow
// libusb's order of the moment.
[[nodiscard]] std::vector<libusb_device*> InBusOrder(const ftdi_device_list* list) {
    std::vector<libusb_device*> devices;
    for (const ftdi_device_list* node = list; node != nullptr; node = node->next) {
        devices.push_back(node->dev);
    }
    std::sort(devices.begin(), devices.end(), [](libusb_device* a, libusb_device* b) {
        return std::pair(libusb_get_bus_number(a), libusb_get_device_address(a)) <
               std::pair(libusb_get_bus_number(b), libusb_get_device_address(b));
    });
    return devices;
}

// The chip's product and serial strings; empty where they cannot be read (no permission, no strings).
void ReadStrings(libusb_device* device, IFtdiUsb::Chip& chip) {
    ftdi_context* context = ftdi_new();
    if (context == nullptr) {
        return;
    }
    char manufacturer[128] = {};
    char description[128] = {};
    char serial[128] = {};
    if (ftdi_usb_get_strings(context, device, manufacturer, sizeof manufacturer, description,
                             sizeof description, serial, sizeof serial) == 0) {
        chip.description = description;
        chip.serial = serial;
    }
    ftdi_free(context);
}

// Whether another program holds the chip's interface. A chip its kernel driver has is not busy: opening
// takes it from that driver.
[[nodiscard]] bool ClaimedElsewhere(libusb_device* device) {
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != LIBUSB_SUCCESS) {
        return false;
    }
    bool busy = false;
    if (libusb_kernel_driver_active(handle, 0) != 1) {
        const int claimed = libusb_claim_interface(handle, 0);
        busy = claimed == LIBUSB_ERROR_BUSY;
        if (claimed == LIBUSB_SUCCESS) {
            libusb_release_interface(handle, 0);
        }
    }
    libusb_close(handle);
    return busy;
}

} // namespace

CLibFtdiUsb::~CLibFtdiUsb() {
    Close();
}

ftdi_context* CLibFtdiUsb::NewContext(Result& failure) {
    ftdi_context* ftdi = ftdi_new();
    if (ftdi != nullptr) {
        return ftdi;
    }
    // libftdi does not say whether memory or libusb failed; libusb fails where no USB device files can
    // be seen (a container, a machine without USB).
    libusb_context* context = nullptr;
    const int started = libusb_init(&context);
    if (started != LIBUSB_SUCCESS) {
        failure = {0, Failure::NoDevice,
                   usertext::Compose(QT_TRANSLATE_NOOP("UserText", "libusb を開始できません（%1）。"
                                                                   "/dev/bus/usb に USB 機器が見えません。"),
                                     {libusb_error_name(started)})};
        return nullptr;
    }
    libusb_exit(context);
    failure = {0, Failure::NoMemory, QT_TRANSLATE_NOOP("UserText", "メモリが足りません。")};
    return nullptr;
}

bool CLibFtdiUsb::IsOpenChip(libusb_device* device) const {
    return m_open && libusb_get_bus_number(device) == m_bus && libusb_get_device_address(device) == m_address;
}

IFtdiUsb::Result CLibFtdiUsb::List(std::vector<Chip>& chips) {
    chips.clear();
    Result failure;
    ftdi_context* ftdi = NewContext(failure);
    if (ftdi == nullptr) {
        return failure;
    }
    for (const int productId : kProductIds) {
        ftdi_device_list* list = nullptr;
        if (ftdi_usb_find_all(ftdi, &list, kVendorId, productId) > 0) {
            for (libusb_device* device : InBusOrder(list)) {
                Chip chip;
                ReadStrings(device, chip);
                chip.busy = !IsOpenChip(device) && ClaimedElsewhere(device);
                chips.push_back(std::move(chip));
            }
        }
        ftdi_list_free(&list);
    }
    ftdi_free(ftdi);
    return {};
}

IFtdiUsb::Result CLibFtdiUsb::Open(const std::string& serial) {
    Close();
    Result failure;
    m_ftdi = NewContext(failure);
    if (m_ftdi == nullptr) {
        return failure;
    }
    // libusb detaches ftdi_sio from this interface when it is claimed and attaches it again when it is
    // released, so the machine's other FTDI serial adapters stay with the kernel.
    m_ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    for (const int productId : kProductIds) {
        ftdi_device_list* list = nullptr;
        if (ftdi_usb_find_all(m_ftdi, &list, kVendorId, productId) <= 0 || list == nullptr) {
            ftdi_list_free(&list);
            continue;
        }
        libusb_device* device = nullptr;
        Chip chip;
        for (libusb_device* candidate : InBusOrder(list)) {
            chip = {};
            ReadStrings(candidate, chip);
            if (serial.empty() || chip.serial == serial) {
                device = candidate;
                break;
            }
        }
        if (device == nullptr) {
            ftdi_list_free(&list);
            continue;
        }
        // libftdi reports a refused libusb_open without libusb's reason; opening once first tells a
        // missing permission apart from the rest.
        libusb_device_handle* probe = nullptr;
        const int probed = libusb_open(device, &probe);
        if (probed != LIBUSB_SUCCESS) {
            const std::string text = CannotOpen(device, productId, LibusbReason(probed));
            ftdi_list_free(&list);
            const Failure failure = FailureForLibusb(probed);
            return Failed(failure == Failure::Gone ? Failure::NoDevice : failure, text);
        }
        libusb_close(probe);
        const int opened = ftdi_usb_open_dev(m_ftdi, device);
        if (opened != 0) {
            const std::string text =
                CannotOpen(device, productId, FtdiOpenReason(opened, ftdi_get_error_string(m_ftdi)));
            ftdi_list_free(&list);
            return Failed(FailureForFtdiOpen(opened), text);
        }
        m_bus = libusb_get_bus_number(device);
        m_address = libusb_get_device_address(device);
        m_serial = chip.serial;
        ftdi_list_free(&list);
        m_open = true;
        return {};
    }
    if (!serial.empty()) {
        return Failed(
            Failure::NoDevice,
            usertext::Compose(
                QT_TRANSLATE_NOOP("UserText", "USB にシリアル番号 %1 の FTDI のチップがありません。"),
                {serial}));
    }
    return Failed(Failure::NoDevice,
                  QT_TRANSLATE_NOOP("UserText", "USB に FTDI のチップ（ベンダー ID 0403）がありません。"));
}

void CLibFtdiUsb::Close() {
    if (m_ftdi == nullptr) {
        return;
    }
    if (m_open) {
        // Releasing the interface gives it back to the kernel driver.
        ftdi_usb_close(m_ftdi);
        m_open = false;
    }
    ftdi_free(m_ftdi);
    m_ftdi = nullptr;
}

IFtdiUsb::Result CLibFtdiUsb::Reset() {
    return Control(ftdi_usb_reset(m_ftdi), QT_TRANSLATE_NOOP("UserText", "チップをリセットできません。"));
}

IFtdiUsb::Result CLibFtdiUsb::PurgeRx() {
    return Control(ftdi_tciflush(m_ftdi),
                   QT_TRANSLATE_NOOP("UserText", "チップの受信バッファを消去できません。"));
}

IFtdiUsb::Result CLibFtdiUsb::PurgeTx() {
    return Control(ftdi_tcoflush(m_ftdi),
                   QT_TRANSLATE_NOOP("UserText", "チップの送信バッファを消去できません。"));
}

IFtdiUsb::Result CLibFtdiUsb::SetLatency(int milliseconds) {
    return Control(ftdi_set_latency_timer(m_ftdi, static_cast<unsigned char>(milliseconds)),
                   QT_TRANSLATE_NOOP("UserText", "チップの待ち時間を設定できません。"));
}

IFtdiUsb::Result CLibFtdiUsb::SetBaudRate(int baudRate) {
    const int code = ftdi_set_baudrate(m_ftdi, baudRate);
    switch (code) {
    case 0:
        return {};
    case -1:
        return Failed(
            Failure::BadArgument,
            usertext::Compose(QT_TRANSLATE_NOOP("UserText", "ボーレート %1 はこのチップでは使えません。"),
                              {std::to_string(baudRate)}));
    case -2:
        return Failed(Failure::Io, QT_TRANSLATE_NOOP("UserText", "ボーレートを設定できません。"));
    default:
        return Failed(Failure::Gone, QT_TRANSLATE_NOOP("UserText", "機器が取り外されました。"));
    }
}

IFtdiUsb::Result CLibFtdiUsb::SetLineProperty(int dataBits, StopBits stopBits, Parity parity) {
    static constexpr ftdi_stopbits_type kStops[] = {STOP_BIT_1, STOP_BIT_15, STOP_BIT_2};
    static constexpr ftdi_parity_type kParities[] = {NONE, ODD, EVEN, MARK, SPACE};
    return Control(ftdi_set_line_property(m_ftdi, dataBits == 7 ? BITS_7 : BITS_8,
                                          kStops[static_cast<int>(stopBits)],
                                          kParities[static_cast<int>(parity)]),
                   QT_TRANSLATE_NOOP("UserText", "データ長、ストップビットとパリティを設定できません。"));
}

IFtdiUsb::Result CLibFtdiUsb::SetFlowControl(Flow flow, std::uint8_t xon, std::uint8_t xoff) {
    switch (flow) {
    case Flow::None:
        return Control(ftdi_setflowctrl(m_ftdi, SIO_DISABLE_FLOW_CTRL), kFlowControl);
    case Flow::RtsCts:
        return Control(ftdi_setflowctrl(m_ftdi, SIO_RTS_CTS_HS), kFlowControl);
    case Flow::DtrDsr:
        return Control(ftdi_setflowctrl(m_ftdi, SIO_DTR_DSR_HS), kFlowControl);
    case Flow::XonXoff:
        return Control(ftdi_setflowctrl_xonxoff(m_ftdi, xon, xoff), kFlowControl);
    }
    return Failed(Failure::BadArgument, kFlowControl);
}

IFtdiUsb::Result CLibFtdiUsb::Write(const std::uint8_t* bytes, int count) {
    const int written = ftdi_write_data(m_ftdi, bytes, count);
    if (written >= 0) {
        return {written, Failure::None, {}};
    }
    return Failed(written == kDeviceUnavailable ? Failure::Gone : Failure::Io,
                  QT_TRANSLATE_NOOP("UserText", "チップへの書き込みに失敗しました。"));
}

IFtdiUsb::Result CLibFtdiUsb::Read(std::uint8_t* buffer, int size) {
    const int got = ftdi_read_data(m_ftdi, buffer, size);
    if (got >= 0) {
        return {got, Failure::None, {}};
    }
    // A failed bulk transfer hands back libusb's own code.
    if (got == kDeviceUnavailable) {
        return Failed(Failure::Gone, QT_TRANSLATE_NOOP("UserText", "機器が取り外されました。"));
    }
    return Failed(FailureForLibusb(got),
                  usertext::Compose(QT_TRANSLATE_NOOP("UserText", "チップからの読み取りに失敗しました。%1"),
                                    {LibusbReason(got)}));
}

IFtdiUsb::Result CLibFtdiUsb::Control(int code, const char* what) {
    if (code == 0) {
        return {};
    }
    return Failed(code == -1 ? Failure::Io : Failure::Gone, what);
}

IFtdiUsb::Result CLibFtdiUsb::Failed(Failure failure, const std::string& text) {
    return {0, failure, text};
}
