// Any bytes as a capture file, laid out with any Cols and IdleTime, then walked, marked and rebuilt.
#include "LayoutInvariants.h"
#include "capture/CVantrelDoc.h"
#include "capture/CViewSetting.h"
#include "capture/CaptureFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void Require(const std::string& failure) {
    if (!failure.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", failure.c_str());
        std::abort();
    }
}

void Require(bool condition, const char* what) {
    Require(condition ? std::string() : std::string(what));
}

// One in-memory file reused for every input, reached through its /proc path like any other file.
const std::string& FilePath(int* fd) {
    static int memfd = ::memfd_create("capture", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(memfd);
    *fd = memfd;
    return path;
}

CaptureWord ExpectedWord(const std::vector<std::uint8_t>& bytes, std::size_t i) {
    CaptureWord w = 0;
    for (std::size_t b = 0; b < 4 && 4 * i + b < bytes.size(); ++b) {
        w |= static_cast<CaptureWord>(bytes[4 * i + b]) << (8 * b);
    }
    return w;
}

enum class Op : std::uint8_t { Toggle, Search, ClearMarks, Rebuild, kMaxValue = Rebuild };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    CViewSetting setting;
    setting.Cols = input.ConsumeIntegral<std::int32_t>();
    setting.IdleTime = input.ConsumeIntegral<std::int32_t>();
    struct Step {
        Op op;
        std::int64_t row;
        std::int64_t column;
        std::int32_t cols;
        std::int32_t idleTime;
    };
    std::vector<Step> steps(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (Step& s : steps) {
        s.op = input.ConsumeEnum<Op>();
        // Mostly positions near the rows, sometimes anything at all.
        if (input.ConsumeBool()) {
            s.row = input.ConsumeIntegral<std::int64_t>();
            s.column = input.ConsumeIntegral<std::int64_t>();
        } else {
            s.row = input.ConsumeIntegralInRange<std::int64_t>(-2, 300);
            s.column = input.ConsumeIntegralInRange<std::int64_t>(-2, 300);
        }
        s.cols = input.ConsumeIntegral<std::int32_t>();
        s.idleTime = input.ConsumeIntegral<std::int32_t>();
    }
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();

    int fd = -1;
    const std::string& path = FilePath(&fd);
    // Written over the last input's bytes, then cut to length: emptying the file first would free its
    // pages only to have them allocated and cleared again at once.
    Require(fd >= 0, "memfd");
    Require(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()), "write");
    Require(::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0, "truncate");

    WordStore words;
    const FileResult result = LoadCaptureFile(path, words);
    Require(result.ok, "a regular file of any content loads");
    const std::size_t count = (bytes.size() + 3) / 4;
    Require(words.size() == count, "one word per 4 bytes, a fragment making one more");
    for (std::size_t i = 0; i < count; ++i) {
        Require(words[i] == ExpectedWord(bytes, i), "words are the bytes, least significant first");
    }

    CVantrelDoc doc(RowLayoutOptions::Of(setting));
    doc.ReplaceWords(std::move(words));
    Require(!doc.IsModified(), "a loaded capture is not modified");
    Require(layout_check::CheckRows(doc, setting.Cols, setting.IdleTime));

    for (const Step& s : steps) {
        switch (s.op) {
        case Op::Toggle: {
            const bool inRows =
                s.row >= 0 && s.row < doc.RowCount() && s.column >= 0 && s.column < doc.RowLength(s.row);
            const CaptureWord before = inRows ? doc.WordAt(s.row, s.column) : 0;
            Require(doc.ToggleMark(s.row, s.column) == inRows, "ToggleMark only inside the rows");
            if (inRows) {
                Require(doc.WordAt(s.row, s.column) == (before ^ CW_MARK), "ToggleMark flips bit 28 only");
            }
            break;
        }
        case Op::Search:
            Require(layout_check::CheckMarkSearch(doc, s.row, s.column));
            break;
        case Op::ClearMarks: {
            std::vector<CaptureWord> before(doc.RawCount());
            for (std::uint64_t i = 0; i < doc.RawCount(); ++i) {
                before[i] = doc.RawWord(i);
            }
            doc.ClearAllMarks();
            std::int64_t row = 0;
            std::int64_t column = 0;
            for (std::uint64_t i = 0; i < doc.RawCount(); ++i) {
                const bool placed = doc.FindRowOf(i, &row, &column);
                Require(doc.RawWord(i) == (placed ? WithoutMark(before[i]) : before[i]),
                        "ClearAllMarks clears placed words only, and only their mark");
            }
            break;
        }
        case Op::Rebuild: {
            std::vector<CaptureWord> before(doc.RawCount());
            for (std::uint64_t i = 0; i < doc.RawCount(); ++i) {
                before[i] = doc.RawWord(i);
            }
            const bool modified = doc.IsModified();
            setting.Cols = s.cols;
            setting.IdleTime = s.idleTime;
            doc.RebuildRows(RowLayoutOptions::Of(setting));
            Require(doc.IsModified() == modified, "RebuildRows keeps the modified flag");
            for (std::uint64_t i = 0; i < doc.RawCount(); ++i) {
                Require(doc.RawWord(i) == before[i], "RebuildRows changes no word");
            }
            Require(layout_check::CheckRows(doc, setting.Cols, setting.IdleTime));
            break;
        }
        }
    }
    return 0;
}
