#pragma once

#include "providers/ftdi/IFtdiUsb.h"

struct ftdi_context;
struct libusb_device;

// IFtdiUsb over libftdi1 and libusb-1.0.
class CLibFtdiUsb final : public IFtdiUsb {
public:
    // The FTDI products for FIFO and UART use, searched in this order.
    static constexpr int kVendorId = 0x0403;
    static constexpr int kProductIds[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

    CLibFtdiUsb() = default;
    ~CLibFtdiUsb() override;

    Result List(std::vector<Chip>& chips) override;
    Result Open(const std::string& serial) override;
    [[nodiscard]] std::string OpenSerial() const override { return m_open ? m_serial : std::string(); }
    void Close() override;
    Result Reset() override;
    Result PurgeRx() override;
    Result PurgeTx() override;
    Result SetLatency(int milliseconds) override;
    Result SetBaudRate(int baudRate) override;
    Result SetLineProperty(int dataBits, StopBits stopBits, Parity parity) override;
    Result SetFlowControl(Flow flow, std::uint8_t xon, std::uint8_t xoff) override;
    Result Write(const std::uint8_t* bytes, int count) override;
    Result Read(std::uint8_t* buffer, int size) override;

private:
    // The result of a libftdi control call: 0 is success, -1 a failed transfer, below that the device
    // is gone (libftdi's "USB device unavailable").
    [[nodiscard]] static Result Control(int code, const char* what);
    [[nodiscard]] static Result Failed(Failure failure, const std::string& text);

    // A new libftdi context, or why none can be made.
    [[nodiscard]] static ftdi_context* NewContext(Result& failure);
    // Whether device is the chip this object has open.
    [[nodiscard]] bool IsOpenChip(libusb_device* device) const;

    ftdi_context* m_ftdi = nullptr;
    bool m_open = false;
    std::string m_serial;
    int m_bus = -1;
    int m_address = -1;
};
