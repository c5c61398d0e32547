#include "site/commands/bind.h"

#include "site/commands/account.h"
#include "site/commands/frame.h"
#include "site/commands/sign_in.h"

namespace quv::site::commands {

using shell::Answer;
using shell::Arguments;
using shell::CommandContext;

Status bind_site_commands(shell::Dispatcher& dispatcher, std::shared_ptr<SiteState> state)
{
    QUV_TRY(dispatcher.bind("site_session", [state](const Arguments&, CommandContext&) {
        return Answer::success(state->client->status().to_value());
    }));
    QUV_TRY(bind_framed(
        dispatcher, "site_me", state, [](SiteClient& client, const Arguments&) { return client.me(); }));
    QUV_TRY(bind_framed(dispatcher, "site_credits", state, [](SiteClient& client, const Arguments&) {
        return client.signed_in().map([](const models::Me& me) { return me.credits; });
    }));

    QUV_TRY(bind_framed(dispatcher, "site_login", state, [](SiteClient& client, const Arguments& args) {
        return login(client, args.text("email"), args.text("password"), args.optional_text("locale"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_register", state, [](SiteClient& client, const Arguments& args) {
        return register_account(client, args.text("name"), args.text("email"), args.text("password"),
            args.optional_text("locale"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_logout", state,
        [](SiteClient& client, const Arguments&) { return SiteResult<LogoutResult>(logout(client)); }));
    QUV_TRY(bind_framed(dispatcher, "site_verify_email", state,
        [](SiteClient& client, const Arguments& args) { return verify_email(client, args.text("link")); }));
    QUV_TRY(bind_framed(
        dispatcher, "site_resend_verification", state, [](SiteClient& client, const Arguments& args) {
            return resend_verification(client, args.optional_text("locale"));
        }));
    QUV_TRY(
        bind_framed(dispatcher, "site_forgot_password", state, [](SiteClient& client, const Arguments& args) {
            return forgot_password(client, args.text("email"), args.optional_text("locale"));
        }));
    QUV_TRY(
        bind_framed(dispatcher, "site_reset_password", state, [](SiteClient& client, const Arguments& args) {
            return reset_password(client, args.text("link"), args.text("password"));
        }));

    // The action is read before the frame starts: an unreadable one is an
    // argument error, answered as text like every other.
    QUV_TRY(dispatcher.bind("site_account_update", [state](const Arguments& args, CommandContext& context) {
        auto action = read_argument<AccountAction>(args, "action");
        if (!action)
            return Answer::failure_text(std::move(action).error());
        std::shared_ptr<SiteClient> client = state->client;
        return run_in_frame(
            *client, context, [&](SiteClient& held) { return as_answer(update_account(held, *action)); });
    }));
    QUV_TRY(bind_framed(dispatcher, "site_whop_disconnect", state,
        [](SiteClient& client, const Arguments&) { return disconnect_whop(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_profile", state,
        [](SiteClient& client, const Arguments& args) { return profile(client, args.optional_text("id")); }));
    QUV_TRY(
        bind_framed(dispatcher, "site_profile_update", state, [](SiteClient& client, const Arguments& args) {
            return update_profile(
                client, args.optional_text("motto"), args.optional_text("mate"), args.boolean("open"));
        }));
    QUV_TRY(bind_framed(dispatcher, "site_developer", state, [](SiteClient& client, const Arguments&) {
        return client.get_json<nlohmann::json>("api/gelistirici");
    }));
    QUV_TRY(
        bind_framed(dispatcher, "site_developer_apply", state, [](SiteClient& client, const Arguments& args) {
            return apply_developer(client, args.text("pitch"), args.text_list("links"));
        }));
    return bind_framed(dispatcher, "site_earnings", state,
        [](SiteClient& client, const Arguments&) { return client.get_json<nlohmann::json>("api/kazanc"); });
}

} // namespace quv::site::commands
