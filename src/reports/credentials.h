#pragma once

// The install credentials that identify this installation to the site: an
// install id the site issued and a secret shared with it, kept sealed under
// a key of the desktop keyring in `install.bin`; and the rules of the
// signed requests made with them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json/record.h"

namespace quv::reports {

// The vault purpose `install.bin` is sealed under.
inline constexpr std::string_view install_purpose = "quvskills.reports.install.v1";

inline constexpr std::string_view install_header = "x-quv-install";
inline constexpr std::string_view signature_header = "x-quv-imza";

struct Credentials {
    // 32 hexadecimal digits.
    std::string install;
    // 16 to 256 printable ASCII characters other than space.
    std::string secret;

    // Credentials that break the rules above count as none.
    [[nodiscard]] bool valid() const;

    friend bool operator==(const Credentials&, const Credentials&) = default;

    static const util::json::Table<Credentials> json_table;
};

// Whether the site refused a signature: status 401 with a JSON object whose
// `error` is "imza".
[[nodiscard]] bool signature_refused(std::uint16_t status, std::string_view body);

// The seconds of a Retry-After value: an unsigned decimal number with at
// most one leading "+", nothing else.
[[nodiscard]] std::optional<std::uint64_t> retry_after_seconds(std::string_view value);

} // namespace quv::reports
