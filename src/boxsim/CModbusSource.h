#pragma once

#include "boxsim/CLineScript.h"
#include "boxsim/CWordSource.h"
#include "boxsim/LineFormat.h"
#include "boxsim/SimRandom.h"

#include <array>
#include <cstdint>
#include <vector>

// A Modbus master polling three slaves (units 1, 2 and 17) at the line's speed: RTU framing on a line of
// eight data bits, ASCII framing on a line of seven. Every frame is preceded by a silence of at least
// 3.5 character times (1.75 ms above 19200 baud) before a request or a response; slaves answer after a
// few milliseconds. In every twelve transactions one response is hit by noise (one bit flipped, so its
// check fails, and the master asks again), one is an exception response and one request gets no answer
// before the master's timeout. On two lanes the master sends on TXD with RTS raised and the slaves answer
// on RXD; on one lane (a two-wire RS-485 bus) every frame is on RXD. The same seed gives the same
// traffic.
class CModbusSource final : public CWordSource {
public:
    CModbusSource(const LineFormat& format, std::uint64_t seed, int lanes);

    bool Next(SimWord& word) override;

    // Transactions per round; each round has one corrupted response, one exception and one timeout.
    static constexpr int kRoundLength = 12;
    static constexpr std::uint64_t kResponseTimeoutNs = 100'000'000;

private:
    enum class Anomaly { None, Corrupt, Exception, Timeout };
    struct Request {
        std::uint8_t unit = 0;
        std::uint8_t function = 0;
        std::uint16_t address = 0;
        std::uint16_t count = 0; // quantity, or the value of a single write
    };

    void QueueTransaction();
    void PlanRound();
    [[nodiscard]] Request PickRequest();
    [[nodiscard]] Request PickFailingRequest();
    [[nodiscard]] std::vector<std::uint8_t> RequestPdu(const Request& request);
    // What the slave answers: the data asked for, the echo of a write, or an exception when the slave
    // has no such function or address. Writes change the slave's data.
    [[nodiscard]] std::vector<std::uint8_t> ResponsePdu(const Request& request,
                                                        const std::vector<std::uint8_t>& requestPdu);
    void QueueFrame(std::vector<std::uint8_t> frame, bool master, bool corrupt);
    // The silence every frame needs before it, plus `extraNs`.
    void QueueSilence(std::uint64_t extraNs);
    [[nodiscard]] std::uint64_t Milliseconds(std::uint64_t low, std::uint64_t high);

    CLineScript m_script;
    std::int32_t m_baudRate;
    bool m_ascii;
    bool m_oneLane;
    SimRandom m_random;
    std::array<Anomaly, kRoundLength> m_round{};
    int m_inRound = kRoundLength;
    bool m_retry = false;
    std::vector<std::uint8_t> m_lastPdu;          // the request a retry sends again
    std::array<std::uint16_t, 100> m_registers{}; // unit 1's holding registers
    std::uint32_t m_coils = 0;                    // unit 1's 32 coils
    std::uint32_t m_outputs = 0;                  // unit 17's 8 coils
    std::uint16_t m_inputs = 0;                   // unit 17's 16 discrete inputs
};
