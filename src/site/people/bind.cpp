#include "site/people/bind.h"

#include "site/commands/frame.h"
#include "site/people/checks.h"
#include "site/people/pictures.h"
#include "site/people/profiles.h"
#include "util/text/unicode.h"

namespace quv::site::people {

using commands::bind_framed;
using commands::bind_framed_with;
using shell::Arguments;

namespace {

Status bind_profile_commands(shell::Dispatcher& dispatcher, const std::shared_ptr<commands::SiteState>& state)
{
    QUV_TRY(bind_framed(dispatcher, "site_people_profile", state, [](SiteClient& client, const Arguments& args) {
        auto key = args.optional_text("key");
        if (key && !util::text::trim(*key).empty())
            return people_profile(client, *key);
        return people_own_profile(client);
    }));
    QUV_TRY(bind_framed(dispatcher, "site_people_handle", state,
        [](SiteClient& client, const Arguments& args) { return people_handle(client, args.text("handle")); }));
    QUV_TRY(bind_framed_with<ProfileEdit>(dispatcher, "site_people_profile_update", state, "edit",
        [](SiteClient& client, const Arguments&, const ProfileEdit& edit) {
            return people_profile_update(client, edit);
        }));
    QUV_TRY(bind_framed(dispatcher, "site_people_pin", state, [](SiteClient& client, const Arguments& args) {
        return people_pin(client, args.text("skill"), args.boolean("on"));
    }));
    QUV_TRY(bind_framed(
        dispatcher, "site_people_picture_upload", state, [](SiteClient& client, const Arguments& args) -> SiteResult<std::string> {
            auto bytes = QUV_TRY(decode_picture(args.text("data")));
            return people_picture_upload(client, args.text("kind"), std::move(bytes));
        }));
    return bind_framed(dispatcher, "site_people_picture_remove", state,
        [](SiteClient& client, const Arguments& args) { return people_picture_remove(client, args.text("kind")); });
}

} // namespace

Status bind_people_commands(shell::Dispatcher& dispatcher, std::shared_ptr<commands::SiteState> state)
{
    return bind_profile_commands(dispatcher, state);
}

} // namespace quv::site::people
