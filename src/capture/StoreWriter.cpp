#include "capture/StoreWriter.h"

#include <bit>
#include <cerrno>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Whether a failed copy means only that these files cannot be copied between by the kernel.
bool CopyUnsupported(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Copies `count` bytes from `source` to `*offset` of `out`, retrying short copies; the bytes copied are
// added to *offset. Returns 0 or the errno of the failure.
int CopyFromFile(CopyRange copyRange, const WordStore::Source& source, int out, std::size_t count,
                 off_t* offset) {
    auto from = static_cast<off_t>(source.offset);
    const off_t end = *offset + static_cast<off_t>(count);
    while (*offset < end) {
        const ssize_t n =
            copyRange(source.fd, &from, out, offset, static_cast<std::size_t>(end - *offset), 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            // The file was cut short under the capture: its words are gone.
            return EIO;
        }
    }
    return 0;
}

} // namespace

int WriteFully(int fd, const unsigned char* data, std::size_t count, off_t* offset) {
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, data, count, *offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
        *offset += n;
    }
    return 0;
}

int WriteStore(int fd, std::uint64_t offset, const WordStore& words, CopyRange copyRange,
               const FileProgress& progress) {
    const std::uint64_t total = static_cast<std::uint64_t>(words.size()) * sizeof(CaptureWord);
    auto at = static_cast<off_t>(offset);
    std::unique_ptr<CaptureWord[]> swapped;
    bool kernelCopies = true;
    for (std::size_t k = 0; k < words.ChunkCount(); ++k) {
        std::span<const CaptureWord> chunk = words.Chunk(k);
        const off_t chunkStart = at;
        if (const std::optional<WordStore::Source> source = words.CleanSource(k); source && kernelCopies) {
            const int error = CopyFromFile(copyRange, *source, fd, chunk.size_bytes(), &at);
            if (error != 0 && !CopyUnsupported(error)) {
                return error;
            }
            kernelCopies = error == 0;
        }
        if constexpr (std::endian::native == std::endian::big) {
            swapped.reset(new CaptureWord[chunk.size()]);
            for (std::size_t i = 0; i < chunk.size(); ++i) {
                swapped[i] = __builtin_bswap32(chunk[i]);
            }
            chunk = {swapped.get(), chunk.size()};
        }
        // After a copy that stopped part way, the rest comes from memory.
        const auto copied = static_cast<std::size_t>(at - chunkStart);
        if (const int error = WriteFully(fd, reinterpret_cast<const unsigned char*>(chunk.data()) + copied,
                                         chunk.size_bytes() - copied, &at);
            error != 0) {
            return error;
        }
        if (progress && !progress(static_cast<std::uint64_t>(at) - offset, total)) {
            return ECANCELED;
        }
    }
    return 0;
}
