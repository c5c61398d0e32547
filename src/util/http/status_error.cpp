/*
 * Words the error for an answer refused because of its status. The number is first joined with its
 * reason phrase, when the table knows one, and then with the class it falls in; either part may be
 * missing and the sentence still reads whole.
 */
#include "util/http/status_error.h"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace quv::util::http {

namespace {

// The size is spelled out and must follow the entries: one entry too many does not compile, while
// one too few leaves a pair of 0 and an empty phrase at the end.
constexpr std::array<std::pair<int, std::string_view>, 35> reason_phrases { {
    { 300, "Multiple Choices" },
    { 301, "Moved Permanently" },
    { 302, "Found" },
    { 303, "See Other" },
    { 304, "Not Modified" },
    { 307, "Temporary Redirect" },
    { 308, "Permanent Redirect" },
    { 400, "Bad Request" },
    { 401, "Unauthorized" },
    { 402, "Payment Required" },
    { 403, "Forbidden" },
    { 404, "Not Found" },
    { 405, "Method Not Allowed" },
    { 406, "Not Acceptable" },
    { 408, "Request Timeout" },
    { 409, "Conflict" },
    { 410, "Gone" },
    { 411, "Length Required" },
    { 412, "Precondition Failed" },
    { 413, "Payload Too Large" },
    { 414, "URI Too Long" },
    { 415, "Unsupported Media Type" },
    { 416, "Range Not Satisfiable" },
    { 418, "I'm a teapot" },
    { 421, "Misdirected Request" },
    { 422, "Unprocessable Entity" },
    { 425, "Too Early" },
    { 426, "Upgrade Required" },
    { 428, "Precondition Required" },
    { 429, "Too Many Requests" },
    { 500, "Internal Server Error" },
    { 501, "Not Implemented" },
    { 502, "Bad Gateway" },
    { 503, "Service Unavailable" },
    { 504, "Gateway Timeout" },
} };

// The checks run from the highest class down, so each needs only a lower bound. An empty result
// tells `status_error` to leave the class out.
std::string_view status_class(int status)
{
    if (status >= 500)
        return "server error";
    if (status >= 400)
        return "client error";
    if (status >= 300)
        return "redirection";
    return "";
}

} // namespace

std::string status_error(int status, std::string_view url)
{
    std::string code = std::to_string(status);
    // An unlisted status keeps its bare number: 599 gives "server error (599)".
    for (const auto& [known, phrase] : reason_phrases) {
        if (known == status) {
            code = fmt::format("{} {}", status, phrase);
            break;
        }
    }
    std::string_view kind = status_class(status);
    // Below 300 there is no class to name, so 204 reads "HTTP status 204 for url" and then the
    // address in brackets.
    if (kind.empty())
        return fmt::format("HTTP status {} for url ({})", code, url);
    return fmt::format("HTTP status {} ({}) for url ({})", kind, code, url);
}

} // namespace quv::util::http
