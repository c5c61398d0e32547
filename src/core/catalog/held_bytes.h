#pragma once

// The storage `Text` and `TextList` share, in 12 bytes aligned to 4: either
// a view of bytes that last as long as the program (the compiled-in
// catalog) or a block of the holder's own. The address is kept in two
// halves so that records of many holders pack them without padding. Moving
// and freeing are the same for every holder; copying is the holder's to ask
// for, since only it knows how long its block is.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quv::core {

class HeldBytes {
public:
    // The largest count a holder keeps; past it the holders refuse, as the
    // standard containers refuse a size past their largest.
    static constexpr std::size_t largest_count = (std::size_t(1) << 31) - 1;

    HeldBytes() = default;
    HeldBytes(HeldBytes&& other) noexcept;
    HeldBytes& operator=(HeldBytes&& other) noexcept;
    ~HeldBytes();

    // Whether the holder has a block of its own (and so costs heap).
    [[nodiscard]] bool owns() const { return m_owned; }

protected:
    // A view of lasting bytes.
    [[nodiscard]] static HeldBytes lasting(const char* bytes, std::size_t count);
    // Takes over `block`, made with `new char[]`.
    [[nodiscard]] static HeldBytes owning(const char* block, std::size_t count);
    // A block holding a copy of the `size` bytes at `bytes`; none when
    // `size` is 0.
    [[nodiscard]] static HeldBytes copied(const char* bytes, std::size_t size, std::size_t count);

    // The same view, or a copy of the block, whose first `size` bytes are
    // all it holds.
    [[nodiscard]] HeldBytes copy(std::size_t size) const;

    [[nodiscard]] const char* bytes() const
    {
        const char* bytes;
        std::memcpy(&bytes, m_address, sizeof bytes);
        return bytes;
    }
    [[nodiscard]] std::size_t count() const { return m_count; }

private:
    HeldBytes(const char* bytes, std::size_t count, bool owned);
    void release();

    std::uint32_t m_address[2] = {};
    std::uint32_t m_count : 31 = 0;
    std::uint32_t m_owned : 1 = 0;
};

static_assert(sizeof(const char*) == 2 * sizeof(std::uint32_t));

} // namespace quv::core
