#include "site/commands/frame.h"

namespace quv::site::commands {

void emit_session(SiteClient& client, dispatch::CommandContext& context)
{
    context.emit("site-session", client.status().to_value());
}

dispatch::Answer run_in_frame(SiteClient& client, dispatch::CommandContext& context, const Body& body)
{
    auto before = client.change_count();
    auto report_change = [&] {
        if (client.change_count() != before)
            emit_session(client, context);
    };
    auto result = [&] {
        try {
            return body(client);
        } catch (...) {
            // The dispatcher answers the fault; the page must still learn of
            // a session the body changed before it, or it shows a stale one.
            report_change();
            throw;
        }
    }();
    report_change();
    if (!result)
        return dispatch::Answer::failure(dispatch::AnswerValue(result.error().to_json()));
    return dispatch::Answer::success(std::move(*result));
}

std::string_view site_locale(const std::optional<std::string>& locale)
{
    return locale && *locale == "en" ? "en" : "tr";
}

} // namespace quv::site::commands
