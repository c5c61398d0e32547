#pragma once

// The one error of every site client operation and site command: a closed set
// of kinds, each with a fixed set of members, answered to the front end as a
// JSON object tagged by "kind". Local failures of other subsystems use plain
// error texts instead.

#include "site/error/field_table.h"
#include "site/transport/message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::error {

enum class Kind : std::uint8_t {
    Unauthenticated,
    EmailUnverified,
    WrongCredentials,
    Forbidden,
    Validation,
    Conflict,
    PaymentRequired,
    NotFound,
    RateLimited,
    TooLarge,
    Offline,
    Timeout,
    Unavailable,
    Server,
    Internal,
};

// The kind's name on the wire ("emailUnverified", ...).
std::string_view kind_name(Kind kind);

// Members that a kind does not carry stay empty; the named constructors keep
// every error in the shape of its kind.
struct SiteError {
    Kind kind = Kind::Internal;
    // Always set for forbidden, validation, conflict, paymentRequired,
    // notFound, unavailable and internal; optional for server.
    std::optional<std::string> code;
    std::optional<std::string> field;
    // A JSON object with the helpful members of the site's answer.
    std::optional<nlohmann::json> detail;
    std::optional<std::uint64_t> retry_after;
    std::uint16_t status = 0;
    std::string message;

    // A kind without members: unauthenticated, emailUnverified,
    // wrongCredentials, tooLarge, offline or timeout.
    static SiteError of(Kind kind);
    static SiteError forbidden(std::string code, std::optional<nlohmann::json> detail = {});
    static SiteError validation(
        std::string code, std::optional<std::string> field = {}, std::optional<nlohmann::json> detail = {});
    static SiteError conflict(
        std::string code, std::optional<std::string> field = {}, std::optional<nlohmann::json> detail = {});
    static SiteError payment_required(std::string code);
    static SiteError not_found(std::string code);
    static SiteError rate_limited(std::uint64_t retry_after);
    static SiteError unavailable(std::string code, std::optional<std::uint64_t> retry_after = {});
    static SiteError server(std::uint16_t status, std::optional<std::string> code = {});
    static SiteError internal(std::string code, std::string message);

    // A local argument check failed.
    static SiteError invalid(std::string_view code, std::string_view field);
    // A 2xx answer that is not the expected JSON.
    static SiteError bad_response(std::uint16_t status);

    // Maps a failed answer (status outside 200 to 299) of the site; never
    // fails. `table` names the argument of a validation or conflict code.
    static SiteError from_response(const transport::Response& response, FieldTable table = {});

    // The JSON object a failed site command answers, members in ascending
    // name order.
    nlohmann::json to_json() const;

    bool operator==(const SiteError&) const = default;
};

} // namespace quv::site::error
