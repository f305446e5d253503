#include "EmulatedFtdiChip.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/ioctl.h>
// After sys/ioctl.h, whose macros it uses.
#include <linux/usbdevice_fs.h>
#include <umockdev.h>

namespace {

// Device, configuration, interface and the two bulk endpoints of a full-speed FT232R (0403:6001,
// release 6.00), as sysfs shows them in its "descriptors" file.
// The bus number, five times: the device path, node, bus and device name, and sysfs.
constexpr const char* kDevice = "P: /devices/usb%d\n"
                                "N: bus/usb/%03d/001\n"
                                "E: SUBSYSTEM=usb\n"
                                "E: DEVTYPE=usb_device\n"
                                "E: DRIVER=usb\n"
                                "E: BUSNUM=%03d\n"
                                "E: DEVNUM=001\n"
                                "E: DEVNAME=/dev/bus/usb/%03d/001\n"
                                "E: PRODUCT=403/6001/600\n"
                                "A: busnum=%d\\n\n"
                                "A: devnum=1\\n\n"
                                "A: bConfigurationValue=1\\n\n"
                                "A: speed=12\\n\n"
                                "A: idVendor=0403\\n\n"
                                "A: idProduct=6001\\n\n"
                                "H: descriptors=120100020000000803040160000601020301"
                                "09022000010100a02d"
                                "0904000002ffffff02"
                                "07058102400000"
                                "07050202400000\n";

// The chip's vendor requests that change what the fake does.
constexpr std::uint8_t kVendorOut = 0x40;
constexpr std::uint8_t kRequestReset = 0x00;
constexpr std::uint16_t kPurgeReceive = 1;
constexpr std::uint8_t kRequestLatency = 0x09;
constexpr std::uint8_t kStandardIn = 0x80;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kStringDescriptor = 0x03;

[[nodiscard]] usbdevfs_urb* UrbOf(UMockdevIoctlData* data) {
    return reinterpret_cast<usbdevfs_urb*>(data->data);
}

[[nodiscard]] bool IsBulkIn(const usbdevfs_urb* urb) {
    return urb->type == USBDEVFS_URB_TYPE_BULK && (urb->endpoint & 0x80) != 0;
}

} // namespace

EmulatedFtdiChip::EmulatedFtdiChip(UMockdevTestbed* testbed, int bus, std::string serial)
    : m_testbed(testbed), m_handler(umockdev_ioctl_base_new()), m_serial(std::move(serial)) {
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/001", bus);
    m_node = node;
    char device[2048];
    std::snprintf(device, sizeof device, kDevice, bus, bus, bus, bus, bus);
    g_signal_connect_after(m_handler, "handle-ioctl", G_CALLBACK(HandleIoctl), this);
    GError* error = nullptr;
    // The handler first, so that the node answers as soon as the device appears.
    if (!umockdev_testbed_attach_ioctl(m_testbed, m_node.c_str(), m_handler, &error) ||
        !umockdev_testbed_add_from_string(m_testbed, device, &error)) {
        const std::string text = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        g_object_unref(m_handler);
        throw std::runtime_error("umockdev: " + text);
    }
}

EmulatedFtdiChip::~EmulatedFtdiChip() {
    umockdev_testbed_detach_ioctl(m_testbed, m_node.c_str(), nullptr);
    g_object_unref(m_handler);
    for (const PendingUrb& pending : m_pending) {
        g_object_unref(pending.urb);
    }
    for (UMockdevIoctlData* urb : m_discarded) {
        g_object_unref(urb);
    }
}

void EmulatedFtdiChip::Send(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(m_mutex);
    m_toHost.insert(m_toHost.end(), bytes.begin(), bytes.end());
}

void EmulatedFtdiChip::Unplug() {
    std::lock_guard lock(m_mutex);
    m_gone = true;
}

std::vector<std::uint8_t> EmulatedFtdiChip::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<EmulatedFtdiChip::ControlRequest> EmulatedFtdiChip::ControlRequests() const {
    std::lock_guard lock(m_mutex);
    return m_controls;
}

bool EmulatedFtdiChip::Claimed() const {
    std::lock_guard lock(m_mutex);
    return m_claimed;
}

bool EmulatedFtdiChip::KernelDriverAttached() const {
    std::lock_guard lock(m_mutex);
    return m_driverAttached;
}

std::vector<std::string> EmulatedFtdiChip::Unanswered() const {
    std::lock_guard lock(m_mutex);
    return m_unanswered;
}

int EmulatedFtdiChip::HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    static_cast<EmulatedFtdiChip*>(self)->Answer(client);
    return TRUE;
}

void EmulatedFtdiChip::Answer(UMockdevIoctlClient* client) {
    std::lock_guard lock(m_mutex);
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        Reap(client, argument);
        return;
    }
    // A removed device refuses everything but handing back the transfers it cut off.
    if (m_gone) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(argument, 0, sizeof(std::uint32_t), nullptr);
        const std::uint32_t value = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                    USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        std::memcpy(caps->data, &value, sizeof value);
        g_object_unref(caps);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    case USBDEVFS_DISCONNECT_CLAIM:
        m_driverAttached = false;
        m_claimed = true;
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_CLAIMINTERFACE:
        m_claimed = true;
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_RELEASEINTERFACE:
        m_claimed = false;
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData* command =
            umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_ioctl), nullptr);
        const int code = reinterpret_cast<usbdevfs_ioctl*>(command->data)->ioctl_code;
        g_object_unref(command);
        if (code == static_cast<int>(USBDEVFS_CONNECT) && !m_claimed) {
            m_driverAttached = true;
            umockdev_ioctl_client_complete(client, 0, 0);
        } else if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
            m_driverAttached = false;
            umockdev_ioctl_client_complete(client, 0, 0);
        } else {
            umockdev_ioctl_client_complete(client, -1, EBUSY);
        }
        return;
    }
    case USBDEVFS_GETDRIVER: {
        if (!m_driverAttached) {
            umockdev_ioctl_client_complete(client, -1, ENODATA);
            return;
        }
        UMockdevIoctlData* driver =
            umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_getdriver), nullptr);
        std::snprintf(reinterpret_cast<usbdevfs_getdriver*>(driver->data)->driver, USBDEVFS_MAXDRIVERNAME,
                      "ftdi_sio");
        g_object_unref(driver);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    case USBDEVFS_SUBMITURB:
        Submit(client, argument);
        return;
    case USBDEVFS_DISCARDURB:
        Discard(client, argument);
        return;
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_RESET:
    case USBDEVFS_SETCONFIGURATION:
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    default: {
        char name[32];
        std::snprintf(name, sizeof name, "ioctl 0x%lx", request);
        m_unanswered.emplace_back(name);
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return;
    }
    }
}

void EmulatedFtdiChip::Submit(UMockdevIoctlClient* client, UMockdevIoctlData* argument) {
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), nullptr);
    usbdevfs_urb* urb = UrbOf(urbData);
    // The buffer is resolved now so that its local copy (the data of an IN transfer) goes back to the
    // host with the URB when it is reaped.
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                                            static_cast<gsize>(urb->buffer_length), nullptr);
    g_object_unref(buffer);
    const auto* bytes = static_cast<const std::uint8_t*>(urb->buffer);
    auto due = std::chrono::steady_clock::now();
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        const ControlRequest control{bytes[0], bytes[1], static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8),
                                     static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8)};
        m_controls.push_back(control);
        if (control.requestType == kVendorOut && control.request == kRequestLatency) {
            m_latency = std::chrono::milliseconds(control.value);
        }
        if (control.requestType == kVendorOut && control.request == kRequestReset &&
            control.value == kPurgeReceive) {
            m_toHost.clear();
        }
    } else if (IsBulkIn(urb)) {
        // Without data the chip answers only when its latency timer runs out.
        due += m_latency;
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK) {
        m_received.insert(m_received.end(), bytes, bytes + urb->buffer_length);
    } else {
        m_unanswered.emplace_back("URB of type " + std::to_string(urb->type));
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    m_pending.push_back({urbData, due});
    umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedFtdiChip::Reap(UMockdevIoctlClient* client, UMockdevIoctlData* argument) {
    UMockdevIoctlData* done = nullptr;
    if (!m_discarded.empty()) {
        done = m_discarded.front();
        m_discarded.pop_front();
        UrbOf(done)->status = -ENOENT;
        UrbOf(done)->actual_length = 0;
    } else {
        const auto ready = std::find_if(m_pending.begin(), m_pending.end(),
                                        [this](const PendingUrb& pending) { return Ready(pending); });
        if (ready == m_pending.end()) {
            umockdev_ioctl_client_complete(client, -1, m_gone ? ENODEV : EAGAIN);
            return;
        }
        done = ready->urb;
        m_pending.erase(ready);
        if (m_gone) {
            // What the kernel gives back for the transfers cut off by a disconnect.
            UrbOf(done)->status = -ESHUTDOWN;
            UrbOf(done)->actual_length = 0;
        } else {
            Complete(done);
        }
    }
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(void*), nullptr);
    umockdev_ioctl_data_set_ptr(pointer, 0, done);
    g_object_unref(pointer);
    g_object_unref(done);
    umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedFtdiChip::Discard(UMockdevIoctlClient* client, UMockdevIoctlData* argument) {
    gulong address = 0;
    std::memcpy(&address, argument->data, sizeof address);
    const auto found = std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingUrb& pending) {
        return pending.urb->client_addr == address;
    });
    if (found == m_pending.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    m_discarded.push_back(found->urb);
    m_pending.erase(found);
    umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedFtdiChip::Complete(UMockdevIoctlData* urbData) {
    usbdevfs_urb* urb = UrbOf(urbData);
    auto* bytes = static_cast<std::uint8_t*>(urb->buffer);
    urb->status = 0;
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        // The data stage only; an IN request of this chip's that the test does not model reads zeros.
        const int length = bytes[6] | bytes[7] << 8;
        if ((bytes[0] & 0x80) != 0) {
            std::fill_n(bytes + 8, length, 0);
        }
        if (bytes[0] == kStandardIn && bytes[1] == kGetDescriptor && bytes[3] == kStringDescriptor) {
            const std::vector<std::uint8_t> text = StringDescriptor(bytes[2]);
            const int sent = std::min(length, static_cast<int>(text.size()));
            std::copy_n(text.begin(), sent, bytes + 8);
            urb->actual_length = sent;
            return;
        }
        urb->actual_length = length;
        return;
    }
    if (!IsBulkIn(urb)) {
        urb->actual_length = urb->buffer_length;
        return;
    }
    // Full packets while data lasts; a short packet (at least the status bytes) ends the transfer.
    int length = 0;
    std::size_t payload = 0;
    do {
        bytes[length] = kModemStatus[0];
        bytes[length + 1] = kModemStatus[1];
        length += 2;
        payload = std::min({m_toHost.size(), static_cast<std::size_t>(kPacketBytes - 2),
                            static_cast<std::size_t>(urb->buffer_length - length)});
        std::copy_n(m_toHost.begin(), payload, bytes + length);
        m_toHost.erase(m_toHost.begin(), m_toHost.begin() + static_cast<std::ptrdiff_t>(payload));
        length += static_cast<int>(payload);
    } while (payload == kPacketBytes - 2 && !m_toHost.empty() && urb->buffer_length - length >= kPacketBytes);
    urb->actual_length = length;
}

bool EmulatedFtdiChip::Ready(const PendingUrb& pending) const {
    if (m_gone || !IsBulkIn(UrbOf(pending.urb))) {
        return true;
    }
    return !m_toHost.empty() || std::chrono::steady_clock::now() >= pending.due;
}

std::vector<std::uint8_t> EmulatedFtdiChip::StringDescriptor(int index) const {
    if (index == 0) {
        return {4, kStringDescriptor, 0x09, 0x04}; // English (United States)
    }
    const std::string text = index == 1   ? "FTDI"
                             : index == 2 ? "FT232R USB UART"
                             : index == 3 ? m_serial
                                          : "";
    std::vector<std::uint8_t> descriptor{static_cast<std::uint8_t>(2 + 2 * text.size()), kStringDescriptor};
    for (const char c : text) {
        descriptor.push_back(static_cast<std::uint8_t>(c));
        descriptor.push_back(0);
    }
    return descriptor;
}
