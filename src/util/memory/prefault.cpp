#include "util/memory/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace quv::util::memory {

namespace {

// Below this the one call saves less than it costs.
constexpr std::size_t least_pages = 16;

} // namespace

void prefault(void* begin, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    auto last = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
    if (last < first + least_pages * page)
        return;
    // Refused by kernels before 5.14; the pages then fault in as they are
    // written, as they would have anyway.
    static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE));
#else
    static_cast<void>(begin);
    static_cast<void>(size);
#endif
}

} // namespace quv::util::memory
