/*
 * Registers the site commands by name on a dispatcher and ties each to the function that carries
 * it out. Most are bound through bind_framed or bind_framed_with, whose handlers receive the
 * client and the arguments. The session query, the vote and the two unlocks bind directly, because
 * they answer without a frame or must check an argument before one starts. Registration stops at
 * the first bind that fails and returns its error, leaving the later commands unbound.
 */
#include "site/commands/bind.h"

#include "site/commands/account.h"
#include "site/commands/comments.h"
#include "site/commands/frame.h"
#include "site/commands/market.h"
#include "site/commands/notifications.h"
#include "site/commands/publishing.h"
#include "site/commands/shelf.h"
#include "site/commands/sign_in.h"
#include "site/commands/topics.h"

#include <fmt/format.h>

namespace quv::site::commands {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;

namespace {

// Binds the commands for topics, votes and comments. The status of the last bind is the result;
// the earlier ones return early only on failure.
Status bind_topics(dispatch::Dispatcher& dispatcher, const std::shared_ptr<SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_my_topics", state,
        [](SiteClient& client, const Arguments&) { return my_topics(client); }));
    QUV_TRY(bind_framed_with<NewTopic>(dispatcher, "site_topic_create", state, "topic",
        [](SiteClient& client, const Arguments&, const NewTopic& topic) {
            return create_topic(client, topic);
        }));
    QUV_TRY(bind_framed_with<TopicAction>(dispatcher, "site_topic_update", state, "action",
        [](SiteClient& client, const Arguments& args, const TopicAction& action) {
            return update_topic(client, args.text("id"), action);
        }));
    // The kind is one of two words; any other is an argument error before
    // the frame starts.
    QUV_TRY(dispatcher.bind("site_vote", [state](const Arguments& args, CommandContext& context) {
        // With the kind "post" the answer reads "unknown variant `post`, expected `topic` or
        // `comment`". The id is read only inside the frame, so a wrong kind is reported first.
        auto word = args.text("kind");
        auto kind = vote_kind(word);
        if (!kind)
            return Answer::failure_text(args.invalid(
                "kind", fmt::format("unknown variant `{}`, expected `topic` or `comment`", word)));
        // This local pointer keeps the client alive until the frame has run, even if the state
        // lets go of it meanwhile.
        std::shared_ptr<SiteClient> client = state->client;
        // The lambda refers to locals of this handler, so it must not be kept or run after the
        // handler returns.
        return run_in_frame(*client, context,
            [&](SiteClient& held) { return as_answer(vote(held, *kind, args.text("id"))); });
    }));
    QUV_TRY(bind_framed(dispatcher, "site_my_comments", state,
        [](SiteClient& client, const Arguments&) { return my_comments(client); }));
    return bind_framed_with<NewComment>(dispatcher, "site_comment_create", state, "comment",
        [](SiteClient& client, const Arguments&, const NewComment& comment) {
            return create_comment(client, comment);
        });
}

// The unlock id is checked as sent before the frame starts: a bad one sends
// nothing and emits no event.
template<typename Unlock>
Status bind_unlock(dispatch::Dispatcher& dispatcher, std::string_view name,
    const std::shared_ptr<SiteState>& state, Unlock unlock)
{
    // The state and the unlock function are captured by value because the handler outlives this
    // call, while the parameters do not.
    return dispatcher.bind(name, [state, unlock](const Arguments& args, CommandContext& context) {
        auto id = args.text("id");
        // The failure is answered as the error's JSON, not as the plain text that an unknown vote
        // kind gets. The same id text is checked here and passed on below.
        if (auto checked = check_unlock_id(id); !checked)
            return Answer::failure(dispatch::AnswerValue(checked.error().to_json()));
        std::shared_ptr<SiteClient> client = state->client;
        return run_in_frame(*client, context, [&](SiteClient& held) { return as_answer(unlock(held, id)); });
    });
}

Status bind_marketplace(dispatch::Dispatcher& dispatcher, const std::shared_ptr<SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_bundles", state, [](SiteClient& client, const Arguments& args) {
        return bundles(client, args.optional_text("q"), args.optional_text("agent"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_bundle", state, [](SiteClient& client, const Arguments& args) {
        // A page that was not sent stays empty instead of becoming page 0, so bundle can tell the
        // two apart.
        auto page = args.has("page") ? std::optional(args.unsigned_32("page")) : std::nullopt;
        return bundle(client, args.text("id"), page);
    }));
    // The two unlocks differ only in their name and function; the check of the id and the frame
    // come from bind_unlock.
    QUV_TRY(bind_unlock(dispatcher, "site_bundle_unlock", state, unlock_bundle));
    QUV_TRY(bind_unlock(dispatcher, "site_product_unlock", state, unlock_product));
    QUV_TRY(bind_framed(
        dispatcher, "site_shelf", state, [](SiteClient& client, const Arguments&) { return shelf(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_shelf_add", state,
        [](SiteClient& client, const Arguments& args) { return shelf_add(client, args.text("skill")); }));
    QUV_TRY(bind_framed(dispatcher, "site_shelf_remove", state,
        [](SiteClient& client, const Arguments& args) { return shelf_remove(client, args.text("skill")); }));
    QUV_TRY(bind_framed(dispatcher, "site_notifications", state,
        [](SiteClient& client, const Arguments&) { return notifications(client); }));
    return bind_framed(dispatcher, "site_notifications_read", state,
        [](SiteClient& client, const Arguments&) { return read_notifications(client); });
}

Status bind_publishing(dispatch::Dispatcher& dispatcher, const std::shared_ptr<SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_my_products", state,
        [](SiteClient& client, const Arguments&) { return my_products(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_submit_free", state, [](SiteClient& client, const Arguments& args) {
        // Leaving out the agents means the same as sending an empty list. The list is asked for
        // only when present.
        auto agents = args.has("agents") ? args.text_list("agents") : std::vector<std::string>();
        return submit_free(client, args.text("repo"), args.optional_text("note"), agents);
    }));
    // The submission moves into the body: its files are not copied.
    return bind_framed_with<upload::PaidSubmission>(dispatcher, "site_submit_paid", state, "submission",
        [](SiteClient& client, const Arguments&, upload::PaidSubmission& submission) {
            // The parameter is a non-const reference so that this move takes the contents over;
            // nothing may read the submission afterwards.
            return submit_paid(client, std::move(submission));
        });
}

} // namespace

// The entry point of the registration. Each handler that captures the state holds its own share of
// it, so the state lives at least as long as those handlers.
Status bind_site_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<SiteState> state)
{
    // Needs no frame: status sends nothing and does not wait for the keyring, so the window gets
    // its answer at once, if need be with the saved session reported as pending.
    QUV_TRY(dispatcher.bind("site_session", [state](const Arguments&, CommandContext&) {
        return Answer::success(state->client->status().to_value());
    }));
    QUV_TRY(bind_framed(
        dispatcher, "site_me", state, [](SiteClient& client, const Arguments&) { return client.me(); }));
    // There is no request for the credits alone: signed_in reads api/me, and map picks them from
    // the result. A failure, such as no user being signed in, passes through unchanged.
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
    // The explicit type gives the value of logout the result form that the other framed handlers
    // return.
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

    // Which strings of the action are filled depends on its kind, and update_account reads only
    // those.
    QUV_TRY(bind_framed_with<AccountAction>(dispatcher, "site_account_update", state, "action",
        [](SiteClient& client, const Arguments&, const AccountAction& action) {
            return update_account(client, action);
        }));
    // The three groups register in turn; a failure in one also keeps the commands below from being
    // bound.
    QUV_TRY(bind_topics(dispatcher, state));
    QUV_TRY(bind_marketplace(dispatcher, state));
    QUV_TRY(bind_publishing(dispatcher, state));
    QUV_TRY(bind_framed(dispatcher, "site_whop_disconnect", state,
        [](SiteClient& client, const Arguments&) { return disconnect_whop(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_profile", state,
        [](SiteClient& client, const Arguments& args) { return profile(client, args.optional_text("id")); }));
    QUV_TRY(
        bind_framed(dispatcher, "site_profile_update", state, [](SiteClient& client, const Arguments& args) {
            // An omitted motto or mate does not mean "leave as it is": update_profile then sends
            // an empty string or null. The open flag is read without a default.
            return update_profile(
                client, args.optional_text("motto"), args.optional_text("mate"), args.boolean("open"));
        }));
    // Passed on as the site's own JSON. Neither this command nor site_earnings checks for a
    // session first, so it is the site that accepts or refuses the request.
    QUV_TRY(bind_framed(dispatcher, "site_developer", state, [](SiteClient& client, const Arguments&) {
        return client.get_json<nlohmann::json>("api/gelistirici");
    }));
    QUV_TRY(
        bind_framed(dispatcher, "site_developer_apply", state, [](SiteClient& client, const Arguments& args) {
            // Unlike the agents of site_submit_free, the links are read without asking whether
            // they were sent.
            return apply_developer(client, args.text("pitch"), args.text_list("links"));
        }));
    return bind_framed(dispatcher, "site_earnings", state,
        [](SiteClient& client, const Arguments&) { return client.get_json<nlohmann::json>("api/kazanc"); });
}

} // namespace quv::site::commands
