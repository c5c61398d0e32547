#pragma once

// What the files the build packs for the program to embed have in common:
// a stamp saying which kind of pack a file is and the version of its layout,
// values written and read as they lie in memory, and references to texts
// kept together behind them. A program reads only the packs its own build
// made, in this machine's byte order.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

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

// A text among a pack's texts: where it starts, and how long it is.
struct PackedText {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;

    // The text, or none when it does not lie within `texts`.
    [[nodiscard]] std::optional<std::string_view> in(std::string_view texts) const
    {
        if (std::uint64_t(offset) + length > texts.size())
            return std::nullopt;
        return texts.substr(offset, length);
    }
};

// Appends the bytes of `count` values as they lie in memory.
template<typename T> void append_packed(std::string& out, const T* values, std::size_t count = 1)
{
    out.append(reinterpret_cast<const char*>(values), count * sizeof(T));
}

// The value whose bytes lie at `bytes`, the `index`th of its kind there,
// wherever they are aligned.
template<typename T> T read_packed(const char* bytes, std::size_t index = 0)
{
    T value;
    std::memcpy(&value, bytes + index * sizeof(T), sizeof(T));
    return value;
}

} // namespace quv::core
