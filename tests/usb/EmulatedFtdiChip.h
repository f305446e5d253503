#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

// An FT232R alone on its bus (1 unless given) as usbdevfs shows it, with the strings "FTDI", "FT232R USB
// UART" and its serial number: its sysfs entry and descriptors in an umockdev testbed, and
// the usbdevfs requests that libusb sends to its device node answered as the chip and the kernel would.
// Bytes the host writes land in Received(); bytes given to Send() go to the host in 64-byte packets,
// each led by the chip's two modem-status bytes; Unplug() makes every later request fail as a removed
// device does. The requests are answered on umockdev's own thread, so every member is locked.
class EmulatedFtdiChip {
public:
    static constexpr int kPacketBytes = 64;
    static constexpr std::uint8_t kModemStatus[2] = {0x01, 0x60};

    struct ControlRequest {
        std::uint8_t requestType;
        std::uint8_t request;
        std::uint16_t value;
        std::uint16_t index;
    };

    // Adds the chip to testbed (whose UMOCKDEV_DIR the preloaded library follows).
    explicit EmulatedFtdiChip(UMockdevTestbed* testbed, int bus = 1, std::string serial = "A10KZP3B");
    ~EmulatedFtdiChip();
    EmulatedFtdiChip(const EmulatedFtdiChip&) = delete;
    EmulatedFtdiChip& operator=(const EmulatedFtdiChip&) = delete;

    // The bytes that arrive on the chip's serial input, handed to the host on its next bulk reads.
    void Send(const std::vector<std::uint8_t>& bytes);
    void Unplug();

    [[nodiscard]] std::vector<std::uint8_t> Received() const;
    [[nodiscard]] std::vector<ControlRequest> ControlRequests() const;
    [[nodiscard]] bool Claimed() const;
    [[nodiscard]] bool KernelDriverAttached() const;
    // Requests the chip had no answer for; a test expects none.
    [[nodiscard]] std::vector<std::string> Unanswered() const;

private:
    struct PendingUrb {
        UMockdevIoctlData* urb; // owned reference
        std::chrono::steady_clock::time_point due;
    };

    static int HandleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    void Answer(UMockdevIoctlClient* client);
    void Submit(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    void Reap(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    void Discard(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    // Fills a finished URB: an OUT transfer is taken whole, an IN one gets the status bytes and data.
    void Complete(UMockdevIoctlData* urb);
    [[nodiscard]] bool Ready(const PendingUrb& pending) const;

    // The string descriptor `index` asks for (0: the languages), as the chip sends it.
    [[nodiscard]] std::vector<std::uint8_t> StringDescriptor(int index) const;

    UMockdevTestbed* m_testbed;
    UMockdevIoctlBase* m_handler;
    std::string m_node;
    std::string m_serial;
    std::string m_sysPath;
    mutable std::mutex m_mutex;
    std::deque<PendingUrb> m_pending;
    std::deque<UMockdevIoctlData*> m_discarded; // owned references, reaped with -ENOENT
    std::deque<std::uint8_t> m_toHost;
    std::vector<std::uint8_t> m_received;
    std::vector<ControlRequest> m_controls;
    std::vector<std::string> m_unanswered;
    std::chrono::milliseconds m_latency{16};
    bool m_claimed = false;
    bool m_driverAttached = true;
    bool m_gone = false;
};
