#pragma once

#include <cstddef>
#include <cstdint>

// Keeps the process alive when another program shortens a file whose pages are mapped here: a read of a
// page that is gone from the file raises SIGBUS, which would end the program. Inside the registered
// regions (the mappings of capture files) the lost page is replaced by a page of zeros instead and the
// loss is counted, so the operation that read it goes on and learns of it from LostPages() (and the
// words from WordStore::ReadableWords()). A SIGBUS anywhere else is left to the handler before.
namespace lost_page_guard {

// Registers the region of `bytes` bytes at `begin` (installs the handler on first use); returns its
// place, for Remove, or -1 when no place is left: the region is then unguarded.
int Add(const void* begin, std::size_t bytes);
void Remove(int place);
// Pages replaced so far in this process.
[[nodiscard]] std::uint64_t LostPages();

} // namespace lost_page_guard
