#pragma once

// Fresh memory is mapped one page at a time, each on its first write, and
// on a virtual machine every such fault is costly. Memory about to be filled
// whole (a large array reserved to its final size) can instead be mapped in
// one call.

#include <cstddef>

namespace quv::util::memory {

// Maps the whole pages of [begin, begin + size) now, writable, without
// changing their contents. Ranges below a few pages are left alone, and so
// is everything where the system cannot do it: it only saves time.
void prefault(void* begin, std::size_t size);

} // namespace quv::util::memory
