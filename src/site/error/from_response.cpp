/*
 * Turns a failed answer of the site into a SiteError. The body is parsed and searched for a code
 * first, whatever the status; then the status picks the kind, and the code refines it for 401 and
 * 403. Field, detail and waiting time are read just for the kinds that carry them. A body or
 * header that cannot be read leads to a fallback value or an absent member, not to a second error.
 */
#include "site/error/site_error.h"

#include "util/json/read.h"

#include <array>
#include <charconv>
#include <utility>

namespace quv::site::error {

namespace {

constexpr std::uint64_t default_retry_after = 60;
// Only these members of the site's answer reach the error's detail; the rest is dropped.
constexpr std::array<std::string_view, 4> detail_members = { "findings", "pick", "slug", "wait" };

nlohmann::json read_body(std::string_view body)
{
    // A body that is not JSON (empty, HTML, cut) is not an error of its own:
    // it simply carries no code.
    auto document = util::json::read_text<nlohmann::json>(body);
    // Null stands for "no code and no detail": read_code and read_detail both test is_object()
    // first and give nothing for it.
    if (!document)
        return nullptr;
    return std::move(*document);
}

std::optional<std::string> read_code(const nlohmann::json& document)
{
    if (!document.is_object())
        return std::nullopt;
    // A non-string "error" decides too: it does not fall back to "status".
    auto member = document.find("error");
    // {"status": "dolu"} gives "dolu", while {"error": 5, "status": "dolu"} gives no code.
    if (member == document.end())
        member = document.find("status");
    if (member == document.end() || !member->is_string())
        return std::nullopt;
    return member->get<std::string>();
}

std::optional<std::string> field_for(const std::optional<std::string>& code, FieldTable table)
{
    if (!code)
        return std::nullopt;
    // The first matching pair wins. With the pair "icerik" and "body", the code "icerik" gives
    // "body"; other codes, or an empty table, give no field.
    for (const auto& pair : table) {
        if (pair.code == *code)
            return std::string(pair.field);
    }
    return std::nullopt;
}

std::optional<nlohmann::json> read_detail(const nlohmann::json& document)
{
    if (!document.is_object())
        return std::nullopt;
    nlohmann::json detail = nlohmann::json::object();
    for (auto name : detail_members) {
        auto member = document.find(name);
        if (member != document.end())
            detail[std::string(name)] = *member;
    }
    // Gives no detail instead of an empty object, so that to_json leaves the member out.
    if (detail.empty())
        return std::nullopt;
    return detail;
}

std::string_view trim_ascii(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\v\f";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(blanks);
    // For " 30 " first is 1 and last is 2, which leaves two characters.
    return text.substr(first, last - first + 1);
}

// Seconds of the first "retry-after" header when it is a plain unsigned
// number; an HTTP date or anything else counts as not given.
std::optional<std::uint64_t> read_retry_after(const transport::Headers& headers)
{
    for (const auto& header : headers) {
        // The comparison is case-sensitive, so header names must arrive here in lower case.
        if (header.name != "retry-after")
            continue;
        auto text = trim_ascii(header.value);
        // std::from_chars does not accept a leading plus sign, so "+30" is read as 30 only because
        // the sign is removed here.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        if (text.empty())
            return std::nullopt;
        std::uint64_t seconds = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Digits must fill the whole text: "120s" stops early, and a number beyond 64 bits sets
        // the error; both count as not given.
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return seconds;
    }
    return std::nullopt;
}

} // namespace

SiteError SiteError::from_response(const transport::Response& response, FieldTable table)
{
    auto document = read_body(response.body);
    auto code = read_code(document);
    switch (response.status) {
    case 400:
    case 422:
        return validation(code.value_or("gecersiz"), field_for(code, table), read_detail(document));
    case 401:
        // An empty optional is unequal to any text, so a 401 without a code becomes
        // Unauthenticated.
        return of(code == "hatali" ? Kind::WrongCredentials : Kind::Unauthenticated);
    case 402:
        return payment_required(code.value_or("kredi"));
    case 403:
        if (code == "email-dogrula")
            return of(Kind::EmailUnverified);
        return forbidden(code.value_or(""), read_detail(document));
    case 404:
        return not_found(code.value_or(""));
    case 409:
        return conflict(code.value_or(""), field_for(code, table), read_detail(document));
    case 413:
        return of(Kind::TooLarge);
    case 429:
        return rate_limited(read_retry_after(response.headers).value_or(default_retry_after));
    case 502:
    case 503:
        // Unlike 429, no default wait is filled in here; an absent header stays absent in the
        // error.
        return unavailable(code.value_or("gecici"), read_retry_after(response.headers));
    default:
        return server(response.status, std::move(code));
    }
}

} // namespace quv::site::error
