/*
 * Registers a handler for each community command name. The handlers are small lambdas that pull
 * typed arguments out by key and forward them to the function doing the work, all over the same
 * shared state. The public function binds the lists and the single community itself, then calls
 * three helpers for discussion, chat and the remaining commands. Registrations run in sequence
 * under QUV_TRY, so the first failure ends the binding and is returned, with no undoing of those
 * made before it.
 */
#include "site/communities/bind.h"

#include "site/commands/frame.h"
#include "site/communities/badges.h"
#include "site/communities/chat.h"
#include "site/communities/create.h"
#include "site/communities/lists.h"
#include "site/communities/media.h"
#include "site/communities/membership.h"
#include "site/communities/page.h"
#include "site/communities/replies.h"
#include "site/communities/report.h"
#include "site/communities/topics.h"

namespace quv::site::communities {

using commands::bind_framed;
using commands::bind_framed_with;
using dispatch::Arguments;

namespace {

// Tests for the key before reading it, so an absent argument stays distinct from 0. That matters
// in community_chat: an absent `after` lets `before` apply, while an `after` of 0 is sent and
// wins.
std::optional<std::int64_t> optional_integer(const Arguments& args, std::string_view key)
{
    return args.has(key) ? std::optional(args.integer(key)) : std::nullopt;
}

// Topics and their replies. The last registration is returned directly, so its status becomes that
// of the group, as in the other helpers.
Status bind_discussion(dispatch::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    QUV_TRY(bind_framed(
        dispatcher, "site_community_topics", state, [](SiteClient& client, const Arguments& args) {
            // Without a "page" argument the listing starts at first_topic_page; a given page is
            // read as an unsigned 32-bit number. The search text and the sort stay optional and
            // are passed on even when absent.
            return community_topics(client, args.text("id"), args.optional_text("q"),
                args.optional_text("sort"), args.has("page") ? args.unsigned_32("page") : first_topic_page);
        }));
    QUV_TRY(bind_framed(dispatcher, "site_community_topic", state,
        [](SiteClient& client, const Arguments& args) { return community_topic(client, args.text("id")); }));
    QUV_TRY(bind_framed(
        dispatcher, "site_community_topic_create", state, [](SiteClient& client, const Arguments& args) {
            return community_topic_create(client, args.text("id"), args.text("title"), args.text("body"));
        }));
    return bind_framed(
        dispatcher, "site_community_replies", state, [](SiteClient& client, const Arguments& args) {
            // Replies are looked up by the argument "topic", not by "id" as the other discussion
            // commands are.
            return community_replies(client, args.text("topic"));
        });
}

Status bind_chat(dispatch::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    QUV_TRY(
        bind_framed(dispatcher, "site_community_chat", state, [](SiteClient& client, const Arguments& args) {
            // Both bounds may be given at once; choosing between them is left to community_chat.
            return community_chat(
                client, args.text("id"), optional_integer(args, "after"), optional_integer(args, "before"));
        }));
    QUV_TRY(bind_framed(
        dispatcher, "site_community_chat_send", state, [](SiteClient& client, const Arguments& args) {
            return community_chat_send(client, args.text("id"), args.text("text"));
        }));
    QUV_TRY(bind_framed(
        dispatcher, "site_community_chat_read", state, [](SiteClient& client, const Arguments& args) {
            // Read with plain `integer` and no `has` test, because a read mark has no default
            // here, unlike the two bounds above.
            return community_chat_read(client, args.text("id"), args.integer("last"));
        }));
    return bind_framed(
        dispatcher, "site_community_chat_report", state, [](SiteClient& client, const Arguments& args) {
            // "id" names the community and "message" the message within it; both are needed, as
            // the report is posted to that community's chat path.
            return community_chat_report(client, args.text("id"), args.integer("message"),
                args.text("reason"), args.optional_text("note"));
        });
}

Status bind_members_and_more(
    dispatch::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    // The "action" argument reaches the lambda as a finished MembershipAction, so only the
    // community id is still taken from the arguments.
    QUV_TRY(bind_framed_with<MembershipAction>(dispatcher, "site_community_membership", state, "action",
        [](SiteClient& client, const Arguments& args, const MembershipAction& action) {
            return community_membership(client, args.text("id"), action);
        }));
    QUV_TRY(bind_framed(
        dispatcher, "site_community_members", state, [](SiteClient& client, const Arguments& args) {
            return community_members(client, args.text("id"), args.optional_text("before"));
        }));
    QUV_TRY(bind_framed(
        dispatcher, "site_community_report", state, [](SiteClient& client, const Arguments& args) {
            // Here "id" goes together with "kind", which is passed on as text; this function does
            // not test either.
            return community_report(
                client, args.text("kind"), args.text("id"), args.text("reason"), args.optional_text("note"));
        }));
    QUV_TRY(bind_framed(dispatcher, "site_community_badges", state,
        [](SiteClient& client, const Arguments& args) { return community_badges(client, args.text("id")); }));
    // Takes a "path" instead of a community id.
    return bind_framed(dispatcher, "site_community_media", state,
        [](SiteClient& client, const Arguments& args) { return community_media(client, args.text("path")); });
}

} // namespace

Status bind_community_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(bind_framed(dispatcher, "site_communities", state, [](SiteClient& client, const Arguments& args) {
        // `has` guards `boolean`, so the flag is read only when present and an absent "newest"
        // counts as false.
        return communities(client, args.optional_text("q"), args.optional_text("category"),
            args.has("newest") && args.boolean("newest"), args.optional_text("before"));
    }));
    QUV_TRY(bind_framed(
        dispatcher, "site_communities_mine", state, [](SiteClient& client, const Arguments& args) {
            return communities_mine(client, args.text("list"), args.optional_text("before"));
        }));
    // The arguments are left unnamed because this command uses none of them.
    QUV_TRY(bind_framed(dispatcher, "site_community_official", state,
        [](SiteClient& client, const Arguments&) { return official_community(client); }));
    QUV_TRY(bind_framed(dispatcher, "site_community", state,
        [](SiteClient& client, const Arguments& args) { return community(client, args.text("id")); }));
    // The whole request comes from the "community" argument, already read as a NewCommunity, so
    // the plain arguments go unused.
    QUV_TRY(bind_framed_with<NewCommunity>(dispatcher, "site_community_create", state, "community",
        [](SiteClient& client, const Arguments&, const NewCommunity& community) {
            return community_create(client, community);
        }));
    // The helpers take the state by const reference, so the same pointer can be handed to each in
    // turn.
    QUV_TRY(bind_discussion(dispatcher, state));
    QUV_TRY(bind_chat(dispatcher, state));
    return bind_members_and_more(dispatcher, state);
}

} // namespace quv::site::communities
