#pragma once

#include "providers/serial/ILineSource.h"
#include "providers/stream/CStreamCommand.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Capture words as a capture file holds them (4 bytes each, least significant first, no header), taken
// from the standard output of the user's command (`--stream-command`, e.g. ssh to a recorder on another
// machine) or from a file or FIFO (`--stream-file`), and handed out as if a box sent them. The words are
// taken as they come: the line's framing is the remote box's, so Apply changes nothing.
//
// The stream begins at the start byte and every word of it is kept; a stream that ends (end of file,
// the command exits, a read error) ends the capture with a message naming the command and how it ended.
// The program's Stop ends the command (End); the next Start runs it again (or opens the file again).
class CStreamSource final : public ILineSource {
public:
    // `grace`: how long the command has to end after its output ends or after SIGTERM.
    explicit CStreamSource(std::chrono::milliseconds grace = std::chrono::seconds(2));
    ~CStreamSource() override;

    // "command=COMMAND" or "file=PATH" (exactly one).
    provider::Error Configure(const std::string& settings) override;
    [[nodiscard]] std::string Describe() const override;
    provider::Error Open() override;
    void Close() override;
    provider::Error Apply(const SerialFormat& format) override;
    // Nothing of a stream is stale: it is read only from the start byte on.
    void DiscardInput() override {}
    void Restart() override;
    void End() override;
    provider::Error Pump(std::chrono::milliseconds wait, std::vector<CaptureWord>& words) override;

private:
    [[nodiscard]] int Fd() const;
    // The stream has ended: ends the command and says how.
    provider::Error Ended(int readError);
    // Appends the words of `bytes` after the bytes held from before; keeps a trailing part.
    void Assemble(const std::uint8_t* bytes, std::size_t count, std::vector<CaptureWord>& words);

    std::chrono::milliseconds m_grace;
    std::string m_command;
    std::string m_file;
    CStreamCommand m_process;
    int m_fileFd = -1;
    bool m_reading = false;
    std::array<std::uint8_t, 4> m_partial{};
    std::size_t m_partialCount = 0;
    std::vector<std::uint8_t> m_chunk;
};
