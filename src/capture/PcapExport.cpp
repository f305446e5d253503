#include "capture/PcapExport.h"

#include "capture/CAtomicFile.h"
#include "capture/CTimeEstimator.h"
#include "capture/PcapWriter.h"

#include <array>
#include <string_view>

namespace {

// What makes a run: the kind, the direction, the flags and the line levels.
constexpr CaptureWord kRunKey = CW_DATA | CW_TXD | CW_P | CW_F | CW_LINE_MASK;

} // namespace

bool WritePcap(CAtomicFile& out, const WordStore& words, const ExportOptions& options,
               const ExportTick& tick) {
    const ExportRange range = options.range;
    CPcapWriter writer(out);
    writer.FileHeader();
    CTimeEstimator estimator(options.timing);
    for (std::uint64_t i = 0; i < range.begin; ++i) {
        (void)estimator.NextTicks(words[i]);
    }
    std::array<char, kPcapMaxPayload> payload{};
    std::size_t payloadSize = 0;
    CaptureWord runKey = 0;
    std::uint64_t runTicks = 0;
    const auto endRun = [&] {
        if (payloadSize == 0) {
            return;
        }
        const std::uint8_t lines = PcapControlLines(runKey);
        const std::uint64_t runTime = estimator.Microseconds(runTicks);
        if ((runKey & CW_P) != 0) {
            writer.Packet(runTime, kPcapParityError, lines, {});
        }
        if ((runKey & CW_F) != 0) {
            writer.Packet(runTime, kPcapFramingError, lines, {});
        }
        writer.Packet(runTime, (runKey & CW_TXD) != 0 ? kPcapDataTxStart : kPcapDataRxStart, lines,
                      std::string_view(payload.data(), payloadSize));
        payloadSize = 0;
    };
    const bool finished =
        ForEachSpan(words, range, tick, [&](std::uint64_t, std::span<const CaptureWord> span) {
            for (const CaptureWord w : span) {
                const std::uint64_t ticks = estimator.NextTicks(w);
                if (!IsDataWord(w)) {
                    endRun();
                    continue;
                }
                if ((w & kRunKey) != runKey || payloadSize == kPcapMaxPayload) {
                    endRun();
                }
                if (payloadSize == 0) {
                    runKey = w & kRunKey;
                    runTicks = ticks;
                }
                payload[payloadSize++] = static_cast<char>(DataByte(w));
            }
        });
    endRun();
    return finished;
}
