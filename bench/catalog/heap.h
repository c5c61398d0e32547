#pragma once

#include <malloc.h>

#include <cstddef>

namespace quv::bench {

// The heap in use: the main arena's and the large blocks mapped on their own.
inline std::size_t heap_in_use()
{
    auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace quv::bench
