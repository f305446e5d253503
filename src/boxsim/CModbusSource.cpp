/*
 * Makes up an endless Modbus conversation, one transaction at a time. Next refills m_script
 * through QueueTransaction whenever it runs empty: a request is picked and laid out as bytes,
 * ResponsePdu answers it from the simulated slaves' data, and both frames are queued with the
 * silences around them. Writes change that data, so later reads show them. Every random choice
 * draws on the one m_random, so adding, dropping or reordering a draw changes the traffic after
 * it.
 */
#include "boxsim/CModbusSource.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::uint64_t kNsPerMs = 1'000'000;
constexpr std::uint8_t kIllegalFunction = 0x01;
constexpr std::uint8_t kIllegalDataAddress = 0x02;
constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::uint16_t kCoilOn = 0xFF00;

std::uint16_t Crc16Modbus(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        }
    }
    return crc;
}

// The negated sum makes all bytes plus the check add up to 0 modulo 256: 01 03 00 00 00 0A sums to
// 0x0E and gives 0xF2.
std::uint8_t Lrc(const std::vector<std::uint8_t>& bytes) {
    std::uint8_t sum = 0;
    for (const std::uint8_t b : bytes) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return static_cast<std::uint8_t>(-sum);
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint16_t Get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] << 8 | in[at + 1]);
}

// Bits [address, address + count) of `bits`, packed as a Modbus bit response: byte count, then bytes.
void PutBits(std::vector<std::uint8_t>& out, std::uint32_t bits, std::uint16_t address, std::uint16_t count) {
    // `address` must be below 32 for the shift to be defined; ResponsePdu's table check sees to
    // that.
    const std::uint32_t mine = bits >> address;
    const int bytes = (count + 7) / 8;
    out.push_back(static_cast<std::uint8_t>(bytes));
    for (int k = 0; k < bytes; ++k) {
        const int left = count - k * 8;
        const std::uint32_t mask = left >= 8 ? 0xFFU : (1U << left) - 1;
        out.push_back(static_cast<std::uint8_t>((mine >> (k * 8)) & mask));
    }
}

// A slave's table of one kind: which functions reach it and how many items it holds.
struct Table {
    std::uint8_t unit;
    std::uint8_t function;
    std::uint16_t size;
};

// The sizes are the only bounds check ResponsePdu makes, so none may exceed what backs it: 100
// registers, 32 bits of coils, 16 of inputs. A pair of unit and function without a row is answered
// with an illegal-function exception.
constexpr std::array<Table, 11> kTables{{
    {1, 1, 32},
    {1, 3, 100},
    {1, 5, 32},
    {1, 6, 100},
    {1, 15, 32},
    {1, 16, 100},
    {2, 4, 50},
    {17, 1, 8},
    {17, 2, 16},
    {17, 5, 8},
    {17, 15, 8},
}};

// What the master polls, in its usual mix.
struct Poll {
    std::uint8_t unit;
    std::uint8_t function;
    std::uint16_t address;
    std::uint16_t count;
};

// Each row fits its table, so an exception comes only from kFailingPolls. For functions 5 and 6
// PickRequest replaces the count of 0 by the value to write.
constexpr std::array<Poll, 11> kPolls{{
    {1, 3, 0, 10},
    {1, 3, 40, 4},
    {1, 1, 0, 16},
    {1, 6, 10, 0},
    {1, 16, 20, 3},
    {1, 5, 5, 0},
    {2, 4, 0, 6},
    {2, 4, 30, 2},
    {17, 2, 0, 16},
    {17, 1, 0, 8},
    {17, 15, 0, 8},
}};

// Requests a slave refuses: an address past unit 1's registers, a function unit 2 does not have.
constexpr std::array<Poll, 2> kFailingPolls{{
    {1, 3, 120, 4},
    {2, 6, 3, 0},
}};

} // namespace

CModbusSource::CModbusSource(const LineFormat& format, std::uint64_t seed, int lanes)
    : m_script(format), m_baudRate(format.baudRate), m_ascii(format.dataBits == 7), m_oneLane(lanes == 1),
      m_random(seed) {
    for (std::size_t i = 0; i < m_registers.size(); ++i) {
        m_registers[i] = static_cast<std::uint16_t>(m_random.Range(0, 5000));
    }
    m_coils = static_cast<std::uint32_t>(m_random.Next());
    m_inputs = static_cast<std::uint16_t>(m_random.Next());
    // No transaction comes before the first request to leave a silence, so its pause is queued
    // here.
    m_script.Pause(20 * kNsPerMs);
}

// Never returns false, since each transaction queues at least one frame.
bool CModbusSource::Next(SimWord& word) {
    while (m_script.Empty()) {
        QueueTransaction();
    }
    return m_script.Take(word);
}

void CModbusSource::PlanRound() {
    m_round.fill(Anomaly::None);
    for (const Anomaly anomaly : {Anomaly::Corrupt, Anomaly::Exception, Anomaly::Timeout}) {
        std::size_t at = 0;
        // Draws again until the slot is free, so the three anomalies never share a transaction.
        do {
            at = m_random.Range(0, kRoundLength - 1);
        } while (m_round[at] != Anomaly::None);
        m_round[at] = anomaly;
    }
    m_inRound = 0;
}

void CModbusSource::QueueTransaction() {
    Anomaly anomaly = Anomaly::None;
    std::vector<std::uint8_t> request;
    if (m_retry) {
        // A retry is the master's own; it does not count in the round.
        request = m_lastPdu;
        m_retry = false;
    } else {
        if (m_inRound == kRoundLength) {
            PlanRound();
        }
        anomaly = m_round[static_cast<std::size_t>(m_inRound++)];
        request = RequestPdu(anomaly == Anomaly::Exception ? PickFailingRequest() : PickRequest());
        // Kept as bytes, so a retry repeats the random data of a write instead of drawing it anew.
        m_lastPdu = request;
    }
    QueueFrame(request, true, false);
    // ResponsePdu is not called, so an unanswered write leaves the slave's data unchanged; the
    // master moves on without a retry.
    if (anomaly == Anomaly::Timeout) {
        QueueSilence(kResponseTimeoutNs + Milliseconds(2, 20));
        return;
    }
    QueueSilence(Milliseconds(1, 12));
    const Request asked{request[0], request[1], Get16(request, 2), Get16(request, 4)};
    QueueFrame(ResponsePdu(asked, request), false, anomaly == Anomaly::Corrupt);
    // A retry runs with Anomaly::None, so it is answered undamaged and never leads to another.
    m_retry = anomaly == Anomaly::Corrupt;
    QueueSilence(Milliseconds(5, 30));
}

CModbusSource::Request CModbusSource::PickRequest() {
    const Poll& poll = kPolls[m_random.Range(0, kPolls.size() - 1)];
    Request request{poll.unit, poll.function, poll.address, poll.count};
    if (poll.function == 6) {
        request.count = static_cast<std::uint16_t>(m_random.Range(0, 1000));
    } else if (poll.function == 5) {
        request.count = m_random.OneIn(2) ? kCoilOn : 0;
    }
    return request;
}

CModbusSource::Request CModbusSource::PickFailingRequest() {
    const Poll& poll = kFailingPolls[m_random.Range(0, kFailingPolls.size() - 1)];
    return {poll.unit, poll.function, poll.address, poll.count};
}

// Functions 15 and 16 put quantity and byte count before the data, which therefore starts at
// offset 7, where ResponsePdu reads it. Three registers from address 20 become unit 1, function
// 16, 00 14, 00 03, 06 and six data bytes, 13 in all.
std::vector<std::uint8_t> CModbusSource::RequestPdu(const Request& request) {
    std::vector<std::uint8_t> pdu{request.unit, request.function};
    Put16(pdu, request.address);
    if (request.function == 15) {
        Put16(pdu, request.count);
        const int bytes = (request.count + 7) / 8;
        pdu.push_back(static_cast<std::uint8_t>(bytes));
        for (int k = 0; k < bytes; ++k) {
            pdu.push_back(static_cast<std::uint8_t>(m_random.Next()));
        }
    } else if (request.function == 16) {
        Put16(pdu, request.count);
        pdu.push_back(static_cast<std::uint8_t>(request.count * 2));
        for (int k = 0; k < request.count; ++k) {
            Put16(pdu, static_cast<std::uint16_t>(m_random.Range(0, 5000)));
        }
    } else {
        Put16(pdu, request.count);
    }
    return pdu;
}

std::vector<std::uint8_t> CModbusSource::ResponsePdu(const Request& request,
                                                     const std::vector<std::uint8_t>& requestPdu) {
    std::vector<std::uint8_t> pdu{request.unit, request.function};
    const bool single = request.function == 5 || request.function == 6;
    // A single write's count is a value; taken as a quantity, kCoilOn would be 65280 items and
    // fail the range check.
    const std::uint32_t items = single ? 1 : request.count;
    const auto table = std::find_if(kTables.begin(), kTables.end(), [&](const Table& t) {
        return t.unit == request.unit && t.function == request.function;
    });
    if (table == kTables.end()) {
        pdu[1] |= kExceptionBit;
        pdu.push_back(kIllegalFunction);
        return pdu;
    }
    // Widened to 32 bits so the sum cannot wrap: 120 + 4 = 124 exceeds 100 and is refused.
    if (std::uint32_t{request.address} + items > table->size) {
        pdu[1] |= kExceptionBit;
        pdu.push_back(kIllegalDataAddress);
        return pdu;
    }
    // Unit 1's data drifts between polls, unit 17's inputs flicker, unit 2 measures.
    const std::size_t drift = m_random.Range(0, 9);
    // Only the first ten registers drift, by at most 10 either way, and only for requests that
    // passed both checks.
    m_registers[drift] = static_cast<std::uint16_t>(m_registers[drift] + m_random.Range(0, 20) - 10);
    m_inputs ^= static_cast<std::uint16_t>(1U << m_random.Range(0, 15));
    const std::uint16_t address = request.address;
    switch (request.function) {
    case 1:
        PutBits(pdu, request.unit == 1 ? m_coils : m_outputs, address, request.count);
        break;
    case 2:
        PutBits(pdu, m_inputs, address, request.count);
        break;
    case 3:
    case 4:
        pdu.push_back(static_cast<std::uint8_t>(request.count * 2));
        for (std::uint16_t k = 0; k < request.count; ++k) {
            Put16(pdu, request.function == 3
                           ? m_registers[address + k]
                           : static_cast<std::uint16_t>(2300 + 10 * k + m_random.Range(0, 9)));
        }
        break;
    case 5: {
        const std::uint32_t bit = 1U << address;
        std::uint32_t& coils = request.unit == 1 ? m_coils : m_outputs;
        coils = request.count == kCoilOn ? coils | bit : coils & ~bit;
        pdu = requestPdu;
        break;
    }
    case 6:
        m_registers[address] = request.count;
        pdu = requestPdu;
        break;
    case 15:
    case 16:
        // Item k of a coil write is bit k % 8 of data byte k / 8: item 10 would be bit 2 of the
        // second byte.
        for (std::uint16_t k = 0; k < request.count; ++k) {
            if (request.function == 16) {
                m_registers[address + k] = Get16(requestPdu, 7 + 2 * std::size_t{k});
            } else if (((requestPdu[7 + k / 8] >> (k % 8)) & 1) != 0) {
                (request.unit == 1 ? m_coils : m_outputs) |= 1U << (address + k);
            } else {
                (request.unit == 1 ? m_coils : m_outputs) &= ~(1U << (address + k));
            }
        }
        Put16(pdu, address);
        Put16(pdu, request.count);
        break;
    default:
        break;
    }
    return pdu;
}

// Taken by value because the check bytes are appended: the caller still needs the bare request for
// ResponsePdu.
void CModbusSource::QueueFrame(std::vector<std::uint8_t> frame, bool master, bool corrupt) {
    const CaptureWord steady = CW_DTR | CW_DSR;
    const CaptureWord bits = master && !m_oneLane ? steady | CW_TXD | CW_RTX | CW_CTS : steady;
    // Noise flips one bit after the address and function, once the frame's check is computed.
    const auto flip = [&](std::vector<std::uint8_t>& bytes, std::size_t from) {
        if (corrupt) {
            bytes[m_random.Range(from, bytes.size() - 1)] ^=
                static_cast<std::uint8_t>(1U << m_random.Range(0, 7));
        }
    };
    if (!m_ascii) {
        const std::uint16_t crc = Crc16Modbus(frame);
        // The CRC goes low byte first, unlike the other 16-bit fields.
        frame.push_back(static_cast<std::uint8_t>(crc));
        frame.push_back(static_cast<std::uint8_t>(crc >> 8));
        flip(frame, 2);
        for (const std::uint8_t b : frame) {
            m_script.Character(b, bits);
        }
        return;
    }
    // Check and noise work on the raw bytes before hex coding, so a damaged frame still consists
    // of valid hex digits. Six request bytes plus the LRC make 1 + 14 + 2 = 17 characters.
    frame.push_back(Lrc(frame));
    flip(frame, 2);
    static constexpr char kHex[] = "0123456789ABCDEF";
    m_script.Character(':', bits);
    for (const std::uint8_t b : frame) {
        m_script.Character(static_cast<std::uint8_t>(kHex[b >> 4]), bits);
        m_script.Character(static_cast<std::uint8_t>(kHex[b & 0x0F]), bits);
    }
    m_script.Character('\r', bits);
    m_script.Character('\n', bits);
}

void CModbusSource::QueueSilence(std::uint64_t extraNs) {
    const std::uint64_t charNs = m_script.CharacterNs();
    // At 19200 baud and below the gap follows the character time: 1,000,000 ns gives 3,500,000 ns.
    const std::uint64_t silence = m_baudRate > 19200 ? 1'750'000 : charNs * 7 / 2;
    m_script.Pause(silence + extraNs);
}

// Draws in hundredths of a millisecond: 1 to 12 becomes 100 to 1200 steps of 10,000 ns.
std::uint64_t CModbusSource::Milliseconds(std::uint64_t low, std::uint64_t high) {
    return m_random.Range(low * 100, high * 100) * (kNsPerMs / 100);
}
