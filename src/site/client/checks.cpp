/*
 * Turns typed or pasted text into the exact value a request can carry, or into an error made of a
 * code and a field. Apart from the password check, the checks that return a result for free text
 * trim first, test what is left and hand back an owned copy, so the value tested is the value
 * used. Ids share one byte rule, a report's note goes through the general text check, and a mail
 * token must pass the session token's test.
 */
#include "site/client/checks.h"

#include "site/client/stored.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

#include <algorithm>
#include <array>

namespace quv::site::client {

namespace {

// Limits count different things: bytes, code points for the password minimum, UTF-16 units for the
// note. A "ş" is two bytes but one of either other unit.
constexpr std::size_t max_path_id_bytes = 120;
constexpr std::size_t min_user_id_bytes = 6;
constexpr std::size_t max_user_id_bytes = 64;
constexpr std::size_t max_password_bytes = 200;
constexpr std::size_t min_password_characters = 15;
constexpr std::size_t min_email_bytes = 3;
constexpr std::size_t max_email_bytes = 254;
constexpr std::size_t max_owner_length = 39;
constexpr std::size_t max_repository_length = 100;
constexpr std::string_view github_prefix = "https://github.com/";
constexpr std::size_t max_note_units = 500;
constexpr std::array<std::string_view, 5> report_reasons = { "spam", "taciz", "diger", "kimlik", "uygunsuz" };

// Explicit ranges keep the locale out, and the bytes of a non-ASCII UTF-8 character fail them all.
bool is_ascii_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_id_byte(char c)
{
    return is_ascii_alnum(c) || c == '-' || c == '_';
}

bool is_repo_part(std::string_view part, std::size_t max)
{
    return !part.empty() && part.size() <= max && std::all_of(part.begin(), part.end(), [](char c) {
        return is_ascii_alnum(c) || c == '-' || c == '.' || c == '_';
    });
}

bool is_valid_email(std::string_view address)
{
    auto at = address.find('@');
    if (at == std::string_view::npos || at == 0)
        return false;
    auto domain = address.substr(at + 1);
    if (domain.find('@') != std::string_view::npos)
        return false;
    auto dot = domain.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot == domain.size() - 1)
        return false;
    if (address.size() < min_email_bytes || address.size() > max_email_bytes)
        return false;
    return !util::text::contains_white_space(address);
}

// Compares whole code points rather than bytes, so a two-byte letter typed fifteen times is still
// one repeated character. Empty text counts as repeated too.
bool is_one_repeated_character(std::string_view text)
{
    if (text.empty())
        return true;
    auto first = util::text::decode_at(text, 0);
    for (std::size_t offset = first.length; offset < text.size();) {
        auto next = util::text::decode_at(text, offset);
        if (next.code_point != first.code_point)
            return false;
        offset += next.length;
    }
    return true;
}

bool starts_with_bytes(std::string_view bytes, std::string_view prefix)
{
    // `substr` shortens the count to what is there, so input shorter than the prefix compares
    // unequal instead of reading past its end.
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

Result<std::string, SiteError> text(
    std::string_view value, std::size_t min, std::size_t max, std::string_view field)
{
    auto trimmed = util::text::trim(value);
    // An emoji outside the basic plane counts as two units here.
    auto length = util::text::utf16_length(trimmed);
    // With a minimum of 0 an empty value passes; with 1 it is "required", and with 3 a value of
    // two units is "too-short".
    if (length < min)
        return fail(SiteError::invalid(length == 0 ? "required" : "too-short", field));
    if (length > max)
        return fail(SiteError::invalid("too-long", field));
    return std::string(trimmed);
}

Result<std::string, SiteError> email(std::string_view value)
{
    // Lower-casing comes before the check, so the length limits apply to the address that is
    // returned.
    auto address = util::text::to_lower(util::text::trim(value));
    if (address.empty())
        return fail(SiteError::invalid("required", "email"));
    if (!is_valid_email(address))
        return fail(SiteError::invalid("email", "email"));
    return address;
}

Result<std::string, SiteError> path_id(std::string_view value, std::string_view field)
{
    auto trimmed = util::text::trim(value);
    // The empty test is needed because `std::all_of` is true for an empty range.
    if (trimmed.empty() || trimmed.size() > max_path_id_bytes
        || !std::all_of(trimmed.begin(), trimmed.end(), is_id_byte))
        return fail(SiteError::invalid("gecersiz", field));
    return std::string(trimmed);
}

bool is_user_id(std::string_view value)
{
    return value.size() >= min_user_id_bytes && value.size() <= max_user_id_bytes
        && std::all_of(value.begin(), value.end(), is_id_byte);
}

Result<std::string, SiteError> user_id(std::string_view value)
{
    // `is_user_id` does not trim, and a space is no id byte, so surrounding white space has to go
    // first.
    auto trimmed = util::text::trim(value);
    if (!is_user_id(trimmed))
        return fail(SiteError::invalid("gecersiz", "user"));
    return std::string(trimmed);
}

Result<std::string, SiteError> reason_note(std::string_view reason, const std::optional<std::string>& note)
{
    if (std::find(report_reasons.begin(), report_reasons.end(), reason) == report_reasons.end())
        return fail(SiteError::invalid("gecersiz", "reason"));
    if (!note)
        return std::string();
    return text(*note, 0, max_note_units, "note");
}

Result<void, SiteError> new_password(
    std::string_view password, std::string_view email, std::string_view field)
{
    if (password.size() > max_password_bytes)
        return fail(SiteError::invalid("too-long", field));
    auto lowered = util::text::to_lower(password);
    // Only the password is lower-cased here, so the address has to arrive lower-cased, as `email`
    // returns it; a capital in it could never match. Without an "@" the whole address is the local
    // part.
    auto local_part = email.substr(0, email.find('@'));
    bool weak = util::text::code_point_count(password) < min_password_characters || lowered == email
        || lowered == local_part || is_one_repeated_character(password);
    if (weak)
        return fail(SiteError::invalid("zayif-sifre", field));
    return {};
}

Result<std::string, SiteError> mail_token(std::string_view pasted, std::string_view link_key)
{
    auto rest = util::text::trim(pasted);
    auto marker = std::string(link_key) + "=";
    // The last marker wins, and a bare token, having none, stays whole.
    if (auto at = rest.rfind(marker); at != std::string_view::npos)
        rest.remove_prefix(at + marker.size());
    // Cutting at the first non-hex character drops whatever follows the token, such as "&lang=tr".
    // A link without the key starts with the "h" of "https", so nothing is left and the check
    // below refuses it.
    auto digits = std::find_if_not(rest.begin(), rest.end(), is_hex_digit) - rest.begin();
    auto token = util::text::to_ascii_lower(rest.substr(0, static_cast<std::size_t>(digits)));
    // Mailed links carry tokens of the same form as the session cookie.
    if (!is_session_token(token))
        return fail(SiteError::invalid("baglanti-gecersiz", "token"));
    return token;
}

Result<std::string, SiteError> github_repo(std::string_view value)
{
    auto rest = util::text::trim(value);
    if (rest.starts_with(github_prefix))
        rest.remove_prefix(github_prefix.size());
    // The slash goes before the suffix so that "Owner/Repo.git/" loses both and ends as
    // "owner/repo".
    if (rest.ends_with('/'))
        rest.remove_suffix(1);
    if (rest.ends_with(".git"))
        rest.remove_suffix(4);
    // Splitting at the first slash leaves any further one in the repository part, where it is not
    // allowed: "owner/repo/issues" fails.
    auto slash = rest.find('/');
    if (slash == std::string_view::npos || !is_repo_part(rest.substr(0, slash), max_owner_length)
        || !is_repo_part(rest.substr(slash + 1), max_repository_length))
        return fail(SiteError::invalid("gecersiz", "repo"));
    return util::text::to_ascii_lower(rest);
}

std::optional<std::string_view> picture_type(std::string_view bytes)
{
    // RIFF is a container for other formats too, so bytes 8 to 11 must name WebP; the four between
    // hold a size and are skipped. The length test also keeps `substr(8, 4)` from throwing on
    // short input.
    if (bytes.size() >= 12 && starts_with_bytes(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return "image/webp";
    if (starts_with_bytes(bytes, "\xFF\xD8\xFF"))
        return "image/jpeg";
    if (starts_with_bytes(bytes, "\x89PNG\r\n\x1A\n"))
        return "image/png";
    return std::nullopt;
}

} // namespace quv::site::client
