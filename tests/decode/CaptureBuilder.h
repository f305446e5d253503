/*
 * Assembles test captures word by word through chained calls and hands them over as a WordStore.
 * Tx and Rx differ just in the CW_TXD bit they pass to Bytes, which ORs the same flags into each
 * byte's word. Store leaves the words in place, so a capture can be extended and stored again.
 */
#pragma once

#include "capture/CaptureWord.h"
#include "capture/WordStore.h"
#include "decode/Checksums.h"

#include <cstdint>
#include <string>
#include <vector>

// Captures written the way the box reports a line: data words per direction, idle-time words for pauses.
class CaptureBuilder {
public:
    CaptureBuilder& Tx(const std::vector<std::uint8_t>& bytes, CaptureWord flags = 0) {
        return Bytes(bytes, CW_TXD | flags);
    }
    CaptureBuilder& Rx(const std::vector<std::uint8_t>& bytes, CaptureWord flags = 0) {
        return Bytes(bytes, flags);
    }
    CaptureBuilder& TxText(const std::string& text) { return Tx({text.begin(), text.end()}); }
    CaptureBuilder& RxText(const std::string& text) { return Rx({text.begin(), text.end()}); }
    CaptureBuilder& Idle(std::uint32_t milliseconds) {
        // The mask keeps an oversized pause from spilling into the bits above the idle time.
        words.push_back(CW_IDLE | (milliseconds & CW_IDLE_MASK));
        return *this;
    }
    CaptureBuilder& Word(CaptureWord w) {
        words.push_back(w);
        return *this;
    }

    [[nodiscard]] WordStore Store() const {
        WordStore store;
        store.append(words.data(), words.size());
        return store;
    }

    std::vector<CaptureWord> words;

private:
    CaptureBuilder& Bytes(const std::vector<std::uint8_t>& bytes, CaptureWord bits) {
        for (const std::uint8_t b : bytes) {
            words.push_back(CW_DATA | bits | b);
        }
        return *this;
    }
};

// A Modbus RTU frame: the bytes with their CRC appended, low byte first.
inline std::vector<std::uint8_t> Rtu(std::vector<std::uint8_t> bytes) {
    // Taken before anything is appended, as the CRC covers the body alone: 01 03 00 00 00 0A gives
    // 0xCDC5, appended as C5 CD.
    const std::uint16_t crc = Crc16Modbus(bytes);
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    return bytes;
}
