#include "site/commands/applied.h"

namespace quv::site::commands {

client::SiteResult<void> send_applied(client::SiteClient& client, transport::Method method,
    std::string_view path, const std::optional<nlohmann::json>& body, error::FieldTable table)
{
    QUV_TRY(client.request(method, path, body, client::default_body_cap, table));
    return {};
}

} // namespace quv::site::commands
