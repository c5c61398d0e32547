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

    // Start-up moves and views a few texts of every catalog item, so these
    // are inline.
    HeldBytes() = default;
    HeldBytes(HeldBytes&& other) noexcept { take(other); }
    HeldBytes& operator=(HeldBytes&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~HeldBytes() { release(); }

    // Whether the holder has a block of its own (and so costs heap).
    [[nodiscard]] bool owns() const { return m_owned; }

protected:
    // A view of lasting bytes.
    [[nodiscard]] static HeldBytes lasting(const char* bytes, std::size_t count)
    {
        return HeldBytes(bytes, count, false);
    }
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
    HeldBytes(const char* bytes, std::size_t count, bool owned)
    {
        if (count > largest_count)
            refuse_count();
        std::memcpy(m_address, &bytes, sizeof bytes);
        m_count = std::uint32_t(count);
        m_owned = owned ? 1 : 0;
    }
    [[noreturn]] static void refuse_count();
    // Takes what `other` holds, leaving it empty.
    void take(HeldBytes& other)
    {
        std::memcpy(m_address, other.m_address, sizeof m_address);
        m_count = other.m_count;
        m_owned = other.m_owned;
        other.forget();
    }
    void release()
    {
        if (m_owned)
            delete[] bytes();
        forget();
    }
    void forget()
    {
        std::memset(m_address, 0, sizeof m_address);
        m_count = 0;
        m_owned = 0;
    }

    std::uint32_t m_address[2] = {};
    std::uint32_t m_count : 31 = 0;
    std::uint32_t m_owned : 1 = 0;
};

static_assert(sizeof(const char*) == 2 * sizeof(std::uint32_t));

} // namespace quv::core
