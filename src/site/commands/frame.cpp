#include "site/commands/frame.h"

namespace quv::site::commands {

void emit_session(SiteClient& client, dispatch::CommandContext& context)
{
    context.emit("site-session", client.status().to_value());
}

dispatch::Answer run_in_frame(SiteClient& client, dispatch::CommandContext& context, const Body& body)
{
    auto before = client.change_count();
    auto result = body(client);
    if (client.change_count() != before)
        emit_session(client, context);
    if (!result)
        return dispatch::Answer::failure(dispatch::AnswerValue(result.error().to_json()));
    return dispatch::Answer::success(std::move(*result));
}

std::string_view site_locale(const std::optional<std::string>& locale)
{
    return locale && *locale == "en" ? "en" : "tr";
}

} // namespace quv::site::commands
