/*
 * Holds the rules for the install credentials and for reading the site's answers to signed
 * requests. A body or header value that cannot be understood counts as no refusal or no delay, not
 * as an error.
 */
#include "reports/credentials.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "util/json/read.h"

namespace quv::reports {
namespace {

constexpr util::json::Record<Credentials, 2> credentials_record { "struct Credentials",
    {
        util::json::field<&Credentials::install>("install"),
        util::json::field<&Credentials::secret>("secret"),
    } };

bool hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

bool Credentials::valid() const
{
    // The range from "!" to "~" shuts out spaces, control characters and non-ASCII bytes.
    return install.size() == 32 && std::ranges::all_of(install, hex_digit) && secret.size() >= 16
        && secret.size() <= 256 && std::ranges::all_of(secret, [](char c) { return c >= '!' && c <= '~'; });
}

bool signature_refused(std::uint16_t status, std::string_view body)
{
    // The status is tested first, so the body of any other answer is not parsed.
    if (status != 401)
        return false;
    auto answer = util::json::read_text<nlohmann::json>(body);
    if (!answer || !answer->is_object())
        return false;
    auto error = answer->find("error");
    return error != answer->end() && *error == "imza";
}

std::optional<std::uint64_t> retry_after_seconds(std::string_view value)
{
    if (value.starts_with('+'))
        value.remove_prefix(1);
    // Refuses "-5", "++5", a value with spaces and the date form of the header.
    if (value.empty() || !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t seconds = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // A number too large for 64 bits, such as 18446744073709551616, gives no value instead of a
    // wrapped one.
    if (error != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return seconds;
}

const util::json::Table<Credentials> Credentials::json_table = credentials_record;

} // namespace quv::reports
