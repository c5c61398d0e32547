#pragma once

// The first bytes of every file the build packs for the program to embed:
// which kind of pack it is and the version of its layout. A program reads
// only the packs its own build made, laid out in this machine's byte order.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace quv::core {

static_assert(std::endian::native == std::endian::little, "packs are read as they were written");

struct PackStamp {
    char magic[8] {};
    std::uint32_t version = 0;

    [[nodiscard]] static PackStamp of(const char (&magic)[8], std::uint32_t version)
    {
        PackStamp stamp;
        std::memcpy(stamp.magic, magic, sizeof stamp.magic);
        stamp.version = version;
        return stamp;
    }

    [[nodiscard]] bool is(const char (&kind)[8], std::uint32_t layout) const
    {
        return std::memcmp(magic, kind, sizeof magic) == 0 && version == layout;
    }
};

// Appends the bytes of `count` values as they lie in memory.
template<typename T> void append_packed(std::string& out, const T* values, std::size_t count = 1)
{
    out.append(reinterpret_cast<const char*>(values), count * sizeof(T));
}

} // namespace quv::core
