#pragma once

// A count that may be missing, in 12 bytes aligned to 4: `std::optional`
// of a 64-bit count takes 16 aligned to 8, which in a record of texts (12
// bytes, aligned to 4) also leaves padding before it. Every value of the
// count is a value (none is taken as the mark of a missing one). Otherwise
// it behaves as `std::optional<std::uint64_t>`, a missing count ordered
// below every present one.

#include <compare>
#include <cstdint>
#include <optional>

#include "util/json/cursor.h"
#include "util/json/write.h"
#include "util/result/result.h"

namespace quv::core {

class OptionalCount {
public:
    OptionalCount() = default;
    OptionalCount(std::nullopt_t) { }
    OptionalCount(std::uint64_t count)
        : m_low(std::uint32_t(count))
        , m_high(std::uint32_t(count >> 32))
        , m_present(true)
    {
    }
    OptionalCount(std::optional<std::uint64_t> count)
        : OptionalCount(count ? OptionalCount(*count) : OptionalCount())
    {
    }

    [[nodiscard]] bool has_value() const { return m_present; }
    explicit operator bool() const { return m_present; }
    // The count; only while there is one.
    std::uint64_t operator*() const { return std::uint64_t(m_high) << 32 | m_low; }
    void reset() { *this = OptionalCount(); }

    friend bool operator==(const OptionalCount& a, const OptionalCount& b)
    {
        return a.m_present == b.m_present && (!a || *a == *b);
    }
    friend std::strong_ordering operator<=>(const OptionalCount& a, const OptionalCount& b)
    {
        if (!a || !b)
            return bool(a) <=> bool(b);
        return *a <=> *b;
    }
    // As for `std::optional`: never equal while missing.
    friend bool operator==(const OptionalCount& a, std::uint64_t b) { return a && *a == b; }

private:
    std::uint32_t m_low = 0;
    std::uint32_t m_high = 0;
    bool m_present = false;
};

static_assert(sizeof(OptionalCount) == 12 && alignof(OptionalCount) == 4);

// null reads as none, as for `std::optional`.
[[nodiscard]] Status read_value(util::json::Value& value, OptionalCount& out, util::json::Cursor& cursor);
void write_value(util::json::Ordered& out, const OptionalCount& count);

} // namespace quv::core
