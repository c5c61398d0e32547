/*
 * Registers the people and messages commands by name, each with a handler that takes its arguments
 * out by key and passes them to the function doing the work. All handlers are bound with the same
 * shared site state and receive a SiteClient when they run. bind_people_commands goes through four
 * groups in turn, and the first binding that fails ends the whole run with its status. The
 * handlers hold hardly any logic: only the choice between two profiles and the decoding of a
 * picture happen here.
 */
#include "site/people/bind.h"

#include "site/commands/frame.h"
#include "site/people/checks.h"
#include "site/people/directory.h"
#include "site/people/messages.h"
#include "site/people/pictures.h"
#include "site/people/profiles.h"
#include "site/people/relations.h"
#include "site/people/settings.h"
#include "util/text/unicode.h"

namespace quv::site::people {

using commands::bind_framed;
using commands::bind_framed_with;
using dispatch::Arguments;

namespace {

// None for a missing or null integer argument.
std::optional<std::int64_t> optional_integer(const Arguments& args, std::string_view key)
{
    // Asking `has` first keeps an absent argument apart from a real 0. The optional is built
    // explicitly because a bare integer and std::nullopt have no common type for the conditional.
    return args.has(key) ? std::optional<std::int64_t>(args.integer(key)) : std::nullopt;
}

// Each QUV_TRY leaves the group at the first failed binding, and the status of the last binding is
// returned as that of the group. A command added at the end has to take over that return.
Status bind_profile_commands(
    dispatch::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_people_profile", state, [](SiteClient& client, const Arguments& args) {
        // A missing key and one of blanks only both mean the user's own profile. Any other key is
        // passed on as it came, surrounding blanks included, since the trimmed text serves only
        // for this test. The handler has no declared result type, so both calls must return the
        // same type.
        auto key = args.optional_text("key");
        if (key && !util::text::trim(*key).empty())
            return people_profile(client, *key);
        return people_own_profile(client);
    }));
    QUV_TRY(bind_framed(dispatcher, "site_people_handle", state,
        [](SiteClient& client, const Arguments& args) { return people_handle(client, args.text("handle")); }));
    // The "edit" argument arrives already read as a ProfileEdit, in the handler's third parameter,
    // so the plain arguments are left unnamed.
    QUV_TRY(bind_framed_with<ProfileEdit>(dispatcher, "site_people_profile_update", state, "edit",
        [](SiteClient& client, const Arguments&, const ProfileEdit& edit) {
            return people_profile_update(client, edit);
        }));
    QUV_TRY(bind_framed(dispatcher, "site_people_pin", state, [](SiteClient& client, const Arguments& args) {
        return people_pin(client, args.text("skill"), args.boolean("on"));
    }));
    // The result type is written out because QUV_TRY can leave the handler early with a failure,
    // whose type is not that of the final return.
    QUV_TRY(bind_framed(
        dispatcher, "site_people_picture_upload", state, [](SiteClient& client, const Arguments& args) -> SiteResult<std::string> {
            // Decoding comes before the upload call, so data that is not valid base64 answers
            // "gorsel" on field "image" without the upload being started. The decoded bytes can be
            // large and are moved on, not copied.
            auto bytes = QUV_TRY(decode_picture(args.text("data")));
            return people_picture_upload(client, args.text("kind"), std::move(bytes));
        }));
    return bind_framed(dispatcher, "site_people_picture_remove", state,
        [](SiteClient& client, const Arguments& args) { return people_picture_remove(client, args.text("kind")); });
}

// The search text goes on unchanged, even when empty. `after` is optional, so a call without it
// can ask for the first page of a view.
Status bind_discovery_commands(
    dispatch::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_people_search", state,
        [](SiteClient& client, const Arguments& args) { return people_search(client, args.text("q")); }));
    return bind_framed(dispatcher, "site_people_directory", state, [](SiteClient& client, const Arguments& args) {
        return people_directory(client, args.text("view"), args.optional_text("after"));
    });
}

// The two lists here, connections and blocks, page backwards with an optional text `before`,
// unlike a message thread, whose bounds are integers.
Status bind_relation_commands(
    dispatch::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_people_connections", state, [](SiteClient& client, const Arguments& args) {
        return people_connections(client, args.text("list"), args.optional_text("before"));
    }));
    // Takes a list of users, so one call can ask for the states of several people.
    QUV_TRY(bind_framed(dispatcher, "site_people_connection_states", state,
        [](SiteClient& client, const Arguments& args) {
            return people_connection_states(client, args.text_list("users"));
        }));
    QUV_TRY(bind_framed(dispatcher, "site_people_connect", state, [](SiteClient& client, const Arguments& args) {
        return people_connect(client, args.text("user"), args.text("action"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_people_blocks", state,
        [](SiteClient& client, const Arguments& args) { return people_blocks(client, args.optional_text("before")); }));
    // A missing kind is passed on as none, which leaves the choice of a default to people_block.
    QUV_TRY(bind_framed(dispatcher, "site_people_block", state, [](SiteClient& client, const Arguments& args) {
        return people_block(client, args.text("user"), args.optional_text("kind"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_people_report", state, [](SiteClient& client, const Arguments& args) {
        return people_report(client, args.text("user"), args.text("reason"), args.optional_text("note"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_people_settings", state,
        [](SiteClient& client, const Arguments&) { return people_settings(client); }));
    // The patch is a map from names to integers, so a caller can send just the settings to be
    // changed.
    return bind_framed(dispatcher, "site_people_settings_update", state, [](SiteClient& client, const Arguments& args) {
        return people_settings_update(client, args.integer_map("patch"));
    });
}

Status bind_message_commands(
    dispatch::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_messages_inbox", state, [](SiteClient& client, const Arguments& args) {
        return messages_inbox(client, args.boolean("requests"), args.optional_text("before"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_messages_thread", state, [](SiteClient& client, const Arguments& args) {
        // `after` and `before` are read independently, and nothing here stops a call from giving
        // both or neither. They have the same type, so swapping them would compile unnoticed; the
        // order is after, then before.
        return messages_thread(
            client, args.integer("id"), optional_integer(args, "after"), optional_integer(args, "before"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_messages_send", state, [](SiteClient& client, const Arguments& args) {
        return messages_send(client, args.text("to"), args.text("text"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_messages_reply", state, [](SiteClient& client, const Arguments& args) {
        return messages_reply(client, args.integer("id"), args.text("text"));
    }));
    QUV_TRY(bind_framed(dispatcher, "site_messages_act", state, [](SiteClient& client, const Arguments& args) {
        return messages_act(client, args.integer("id"), args.text("action"));
    }));
    // Both arguments are integers, so their order matters: first the thread's id, then the
    // message.
    QUV_TRY(bind_framed(dispatcher, "site_messages_undo", state, [](SiteClient& client, const Arguments& args) {
        return messages_undo(client, args.integer("id"), args.integer("message"));
    }));
    // `message` may be absent, and the report then names only the id. The reason is required, the
    // note is not.
    return bind_framed(dispatcher, "site_messages_report", state, [](SiteClient& client, const Arguments& args) {
        return messages_report(client, args.integer("id"), optional_integer(args, "message"), args.text("reason"),
            args.optional_text("note"));
    });
}

} // namespace

// The groups borrow the state by reference and hand it on to each binding. If a later group fails,
// the commands bound before it are not taken back here, so a failure can leave the dispatcher
// partly filled.
Status bind_people_commands(dispatch::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    QUV_TRY(bind_profile_commands(dispatcher, state));
    QUV_TRY(bind_discovery_commands(dispatcher, state));
    QUV_TRY(bind_relation_commands(dispatcher, state));
    return bind_message_commands(dispatcher, state);
}

} // namespace quv::site::people
