#include "capture/LostPageGuard.h"

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace lost_page_guard {
namespace {

// A fixed table, so that the handler reads it without a lock or an allocation. An opened capture is one
// region; the journal's are one per 64 MiB of words: this covers some 4 TiB of live capture.
constexpr std::size_t kRegions = std::size_t{1} << 16;

struct Region {
    std::atomic<std::uintptr_t> begin{0}; // 0: a free place
    std::atomic<std::uintptr_t> end{0};
};

// 0: a free place; 1: a place being filled.
constexpr std::uintptr_t kFilling = 1;

std::array<Region, kRegions> g_regions;
std::atomic<std::size_t> g_hint{0}; // where the last place was taken
std::atomic<std::uint64_t> g_lost{0};
struct sigaction g_previous {};

bool Guarded(std::uintptr_t address) {
    for (const Region& region : g_regions) {
        const std::uintptr_t begin = region.begin.load(std::memory_order_acquire);
        if (begin > kFilling && begin <= address && address < region.end.load(std::memory_order_acquire)) {
            return true;
        }
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code == BUS_ADRERR && Guarded(address)) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        void* zeros = ::mmap(reinterpret_cast<void*>(address & ~(page - 1)), page, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            g_lost.fetch_add(1, std::memory_order_relaxed);
            return; // the read is made again, of zeros
        }
    }
    // Not ours: as if this handler were not there.
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The fault comes again on return, now with the default action.
    ::signal(SIGBUS, SIG_DFL);
}

void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

} // namespace

int Add(const void* begin, std::size_t bytes) {
    Install();
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    const std::size_t start = g_hint.load(std::memory_order_relaxed);
    for (std::size_t n = 0; n < kRegions; ++n) {
        const std::size_t place = (start + n) % kRegions;
        Region& region = g_regions[place];
        std::uintptr_t expected = 0;
        // Taken by a marker first, so that the handler never sees a begin without its end.
        if (region.begin.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) {
            region.end.store(first + bytes, std::memory_order_release);
            region.begin.store(first, std::memory_order_release);
            g_hint.store(place + 1, std::memory_order_relaxed);
            return static_cast<int>(place);
        }
    }
    return -1;
}

void Remove(int place) {
    if (place >= 0) {
        g_regions[static_cast<std::size_t>(place)].begin.store(0, std::memory_order_release);
    }
}

std::uint64_t LostPages() {
    return g_lost.load(std::memory_order_relaxed);
}

} // namespace lost_page_guard
