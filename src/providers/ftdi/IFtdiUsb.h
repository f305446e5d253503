#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The narrow seam between the libftdi provider and the chip: the few libftdi calls it makes, with the
// failures sorted out of libftdi's and libusb's codes. The real one is CLibFtdiUsb; tests use a fake.
class IFtdiUsb {
public:
    enum class Failure {
        None,
        NoDevice,    // no FTDI chip attached
        Access,      // the device node may not be opened (permissions)
        Busy,        // the interface is claimed by another program or cannot be taken from its driver
        Gone,        // the chip went away (unplugged)
        Io,          // a transfer failed
        NoMemory,    // out of memory
        BadArgument, // a value the chip cannot take (a baud rate out of range)
        Other,
    };
    struct Result {
        int value = 0; // bytes moved by Read and Write; 0 otherwise
        Failure failure = Failure::None;
        std::string text; // libftdi's or libusb's own words
        [[nodiscard]] bool Ok() const { return failure == Failure::None; }
    };
    // One FTDI serial chip on the buses.
    struct Chip {
        std::string serial;      // empty when the chip has none or its strings cannot be read
        std::string description; // the product string
        bool busy = false;       // its interface is claimed by another program
    };
    enum class StopBits { One, OneAndHalf, Two };
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class Flow { None, RtsCts, DtrDsr, XonXoff };

    IFtdiUsb() = default;
    virtual ~IFtdiUsb() = default;
    IFtdiUsb(const IFtdiUsb&) = delete;
    IFtdiUsb& operator=(const IFtdiUsb&) = delete;

    // Every FTDI chip (vendor 0x0403, a FIFO or UART product) in the order Open searches them.
    virtual Result List(std::vector<Chip>& chips) = 0;
    // Opens the first FTDI chip, or the one of that serial number, detaching the kernel driver from its
    // interface only; Close gives the interface back to that driver.
    virtual Result Open(const std::string& serial) = 0;
    // The serial number of the open chip; empty when none is open or it has none.
    [[nodiscard]] virtual std::string OpenSerial() const = 0;
    virtual void Close() = 0;
    virtual Result Reset() = 0;
    virtual Result PurgeRx() = 0;
    virtual Result PurgeTx() = 0;
    // How long the chip holds back a short packet; bounds how long an empty Read waits.
    virtual Result SetLatency(int milliseconds) = 0;
    virtual Result SetBaudRate(int baudRate) = 0;
    virtual Result SetLineProperty(int dataBits, StopBits stopBits, Parity parity) = 0;
    virtual Result SetFlowControl(Flow flow, std::uint8_t xon, std::uint8_t xoff) = 0;
    virtual Result Write(const std::uint8_t* bytes, int count) = 0;
    // Takes what the chip has received, at most size bytes; 0 bytes after the chip's latency when none.
    virtual Result Read(std::uint8_t* buffer, int size) = 0;
};
