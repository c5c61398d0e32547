#pragma once

// Semantic versions as releases and the update record name them: parsing
// that forgives white space and leading "v"s, the canonical text, and
// precedence (build metadata included, so "equal" means every part equal).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::app_update {

// The version of this build of the application.
inline constexpr std::string_view application_version = "0.8.3";

struct Version {
    std::uint64_t major { 0 };
    std::uint64_t minor { 0 };
    std::uint64_t patch { 0 };
    std::vector<std::string> pre_release;
    std::vector<std::string> build;

    // major.minor.patch, then "-" and the pre-release identifiers and "+"
    // and the build identifiers when present.
    [[nodiscard]] std::string text() const;

    // Precedence: major, minor, patch, then pre-release (none ranks above
    // any), then build metadata (none ranks below any). Numeric identifiers
    // compare as numbers and below alphanumeric ones.
    friend std::strong_ordering operator<=>(const Version& left, const Version& right);
    friend bool operator==(const Version& left, const Version& right) = default;
};

// The version in a text: white space trimmed at both ends, every leading
// lower-case "v" removed, the rest read as a strict semantic version (no
// leading zeros in numbers, no empty identifiers). None otherwise.
[[nodiscard]] std::optional<Version> parse(std::string_view text);

// `application_version` as a version.
[[nodiscard]] Version running_version();

} // namespace quv::app_update
