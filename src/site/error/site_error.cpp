/*
 * Builds errors in the shape of their kind and writes them as JSON. The named constructors set
 * just the members their kind uses, and invalid and bad_response are shortcuts that go through
 * validation and server. to_json then asks the three writes_ predicates which optional members a
 * kind may show, so a member set on the wrong kind is not written. A new kind needs its name in
 * the table and, if it has members, an entry in these predicates.
 */
#include "site/error/site_error.h"

#include <array>
#include <utility>

namespace quv::site::error {

namespace {

// Indexed by the value of Kind, so the order has to be that of the enumeration: Kind::Forbidden is
// 3 and finds "forbidden" at index 3. A kind inserted in the middle needs its name at the same
// place, or the later kinds get the wrong names.
constexpr std::array<std::string_view, 15> kind_names = {
    "unauthenticated",
    "emailUnverified",
    "wrongCredentials",
    "forbidden",
    "validation",
    "conflict",
    "paymentRequired",
    "notFound",
    "rateLimited",
    "tooLarge",
    "offline",
    "timeout",
    "unavailable",
    "server",
    "internal",
};

// Kinds that are not listed fall to the default and lose their code when written.
bool writes_code(Kind kind)
{
    switch (kind) {
    case Kind::Forbidden:
    case Kind::Validation:
    case Kind::Conflict:
    case Kind::PaymentRequired:
    case Kind::NotFound:
    case Kind::Unavailable:
    case Kind::Internal:
    case Kind::Server:
        return true;
    default:
        return false;
    }
}

bool writes_field(Kind kind)
{
    return kind == Kind::Validation || kind == Kind::Conflict;
}

bool writes_detail(Kind kind)
{
    return kind == Kind::Forbidden || kind == Kind::Validation || kind == Kind::Conflict;
}

} // namespace

std::string_view kind_name(Kind kind)
{
    // The index is not checked, so `kind` must be a declared enumerator.
    return kind_names[static_cast<std::size_t>(kind)];
}

SiteError SiteError::of(Kind kind)
{
    // Members left out keep their defaults: empty optionals, status 0 and an empty message. Here
    // and below, the designated initializers must follow the order in which SiteError declares its
    // members.
    return SiteError { .kind = kind };
}

SiteError SiteError::forbidden(std::string code, std::optional<nlohmann::json> detail)
{
    return SiteError { .kind = Kind::Forbidden, .code = std::move(code), .detail = std::move(detail) };
}

SiteError SiteError::validation(
    std::string code, std::optional<std::string> field, std::optional<nlohmann::json> detail)
{
    return SiteError { .kind = Kind::Validation,
        .code = std::move(code),
        .field = std::move(field),
        .detail = std::move(detail) };
}

SiteError SiteError::conflict(
    std::string code, std::optional<std::string> field, std::optional<nlohmann::json> detail)
{
    return SiteError { .kind = Kind::Conflict,
        .code = std::move(code),
        .field = std::move(field),
        .detail = std::move(detail) };
}

SiteError SiteError::payment_required(std::string code)
{
    return SiteError { .kind = Kind::PaymentRequired, .code = std::move(code) };
}

SiteError SiteError::not_found(std::string code)
{
    return SiteError { .kind = Kind::NotFound, .code = std::move(code) };
}

SiteError SiteError::rate_limited(std::uint64_t retry_after)
{
    return SiteError { .kind = Kind::RateLimited, .retry_after = retry_after };
}

SiteError SiteError::unavailable(std::string code, std::optional<std::uint64_t> retry_after)
{
    return SiteError { .kind = Kind::Unavailable, .code = std::move(code), .retry_after = retry_after };
}

SiteError SiteError::server(std::uint16_t status, std::optional<std::string> code)
{
    return SiteError { .kind = Kind::Server, .code = std::move(code), .status = status };
}

SiteError SiteError::internal(std::string code, std::string message)
{
    return SiteError { .kind = Kind::Internal, .code = std::move(code), .message = std::move(message) };
}

SiteError SiteError::invalid(std::string_view code, std::string_view field)
{
    // A failed local check gets the same kind as a 400 or 422 of the site, so the front end can
    // treat both alike; it has no detail.
    return validation(std::string(code), std::string(field));
}

SiteError SiteError::bad_response(std::uint16_t status)
{
    return server(status, "bad-response");
}

nlohmann::json SiteError::to_json() const
{
    // nlohmann::json keeps object members sorted by name, which is the order
    // every object of the application is written in.
    nlohmann::json out = nlohmann::json::object();
    out["kind"] = kind_name(kind);
    if (writes_code(kind)) {
        // A missing code is written as "" so that the member is present for these kinds; just the
        // server kind leaves it out.
        if (code)
            out["code"] = *code;
        else if (kind != Kind::Server)
            out["code"] = "";
    }
    if (writes_field(kind) && field)
        out["field"] = *field;
    if (writes_detail(kind) && detail)
        out["detail"] = *detail;
    // The rate limit always shows a number, 0 if none was set, while unavailable shows one only
    // when the wait is known.
    if (kind == Kind::RateLimited)
        out["retryAfter"] = retry_after.value_or(0);
    if (kind == Kind::Unavailable && retry_after)
        out["retryAfter"] = *retry_after;
    // bad_response(200) is written as {"code":"bad-response","kind":"server","status":200}.
    if (kind == Kind::Server)
        out["status"] = status;
    if (kind == Kind::Internal)
        out["message"] = message;
    return out;
}

} // namespace quv::site::error
