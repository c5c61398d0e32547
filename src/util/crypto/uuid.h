#pragma once

// UUIDs as the application meets them: new random ids (version 4) written in
// lower case, and ids from outside parsed from their standard text forms.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result/result.h"

namespace quv::util::crypto {

class Uuid {
public:
    using Octets = std::array<std::uint8_t, 16>;

    explicit Uuid(const Octets& octets)
        : m_octets(octets)
    {
    }

    // A random version 4 UUID; fails only with "no system randomness".
    static Result<Uuid> generate_v4();

    // Any standard text form, hexadecimal digits in either case: 32 digits,
    // hyphenated 8-4-4-4-12, hyphenated in braces, or hyphenated after
    // "urn:uuid:". Version and variant digits are not checked. Fails with
    // "invalid UUID".
    static Result<Uuid> parse(std::string_view text);

    // Only the hyphenated 8-4-4-4-12 form, digits in either case.
    static Result<Uuid> parse_hyphenated(std::string_view text);

    // 36 characters, lower case: 8-4-4-4-12.
    std::string hyphenated() const;

    // 32 lower-case hexadecimal digits, no hyphens.
    std::string simple() const;

    const Octets& octets() const { return m_octets; }

    bool operator==(const Uuid&) const = default;

private:
    Octets m_octets;
};

} // namespace quv::util::crypto
