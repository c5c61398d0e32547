#pragma once

// The byte types of the crypto kit. `ByteView` lets text and byte containers
// go into the same call, so hashing an item id and hashing a file's contents
// read alike at the call site.

#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quv::util::crypto {

using Bytes = std::vector<std::uint8_t>;

template<typename T>
concept ByteSized = sizeof(T) == 1 && std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>;

// A non-owning view of bytes. It converts implicitly from any contiguous range
// of one-byte elements (std::string, std::string_view, Bytes, std::array, spans)
// and from a C string; it must not outlive what it views.
class ByteView {
public:
    constexpr ByteView() = default;

    ByteView(const char* text)
        : ByteView(std::string_view(text))
    {
    }

    // C arrays are left out so that a string literal is taken as a C string,
    // without its terminating zero.
    template<std::ranges::contiguous_range Range>
    requires(std::ranges::sized_range<Range>&&
                 ByteSized<std::ranges::range_value_t<Range>> && !std::is_array_v<std::remove_cvref_t<Range>>)
        ByteView(const Range& range)
        : m_bytes(reinterpret_cast<const std::uint8_t*>(std::ranges::data(range)), std::ranges::size(range))
    {
    }

    const std::uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }
    std::span<const std::uint8_t> span() const { return m_bytes; }

private:
    std::span<const std::uint8_t> m_bytes;
};

} // namespace quv::util::crypto
