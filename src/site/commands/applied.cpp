/*
 * Sends changes whose answer content is not needed and decides from the body of a 2xx answer
 * whether they count as applied.
 */
#include "site/commands/applied.h"

namespace quv::site::commands {

client::SiteResult<void> applied_answer(const transport::Response& response)
{
    constexpr std::string_view json_white_space = " \t\r\n";
    if (response.body.find_first_not_of(json_white_space) == std::string::npos)
        return {};
    // Decoded for the verdict alone: {} passes, an HTML page fails, and the value is dropped.
    QUV_TRY(client::decode<nlohmann::json>(response));
    return {};
}

client::SiteResult<void> send_applied(client::SiteClient& client, transport::Method method,
    std::string_view path, const std::optional<nlohmann::json>& body, error::FieldTable table)
{
    auto response = QUV_TRY(client.request(method, path, body, client::default_body_cap, table));
    return applied_answer(response);
}

} // namespace quv::site::commands
