/*
 * Turns the framing options into the framer that applies their rule, passing each constructor just
 * the option that rule depends on: the gap, the terminator or the line timing.
 */
#include "decode/CGapFramer.h"
#include "decode/CLineFramer.h"
#include "decode/CModbusAsciiFramer.h"
#include "decode/CModbusRtuFramer.h"
#include "decode/CNmeaFramer.h"
#include "decode/IFramer.h"

std::unique_ptr<IFramer> MakeFramer(const FramingOptions& options) {
    switch (options.protocol) {
    case FrameProtocol::Gap:
        return std::make_unique<CGapFramer>(options.gapMilliseconds);
    case FrameProtocol::Lines:
        return std::make_unique<CLineFramer>(options.terminator);
    case FrameProtocol::ModbusRtu:
        return std::make_unique<CModbusRtuFramer>(options.timing);
    case FrameProtocol::ModbusAscii:
        return std::make_unique<CModbusAsciiFramer>();
    case FrameProtocol::Nmea:
        return std::make_unique<CNmeaFramer>();
    }
    // Reached when the protocol holds a value outside the enumeration; the gap rule then applies,
    // so the caller still gets a framer.
    return std::make_unique<CGapFramer>(options.gapMilliseconds);
}
