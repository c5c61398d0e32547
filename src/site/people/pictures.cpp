/*
 * Uploads and removes the profile's pictures. cap_of serves both as the check of the kind and as
 * the source of its size limit, so only the words it knows get into a path or query. An upload
 * clears the local checks before its bytes are sent.
 */
#include "site/people/pictures.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/commands/applied.h"
#include "site/people/profile_records.h"

#include <optional>

namespace quv::site::people {

namespace {

using error::Kind;
using error::SiteError;
using transport::Method;

constexpr std::size_t avatar_cap = 204'800;
constexpr std::size_t cover_cap = 512'000;
constexpr std::string_view stored_prefix = "/m/";

// The byte cap of a picture kind; none for a word that is not one.
std::optional<std::size_t> cap_of(std::string_view kind)
{
    if (kind == "avatar")
        return avatar_cap;
    if (kind == "cover")
        return cover_cap;
    return std::nullopt;
}

} // namespace

SiteResult<std::string> people_picture_upload(SiteClient& client, std::string_view kind, std::string bytes)
{
    auto cap = cap_of(kind);
    if (!cap)
        return fail(SiteError::invalid("gecersiz", "kind"));
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    // The cap itself is allowed: an avatar of 204,800 bytes passes and one of 204,801 does not.
    if (bytes.size() > *cap)
        return fail(SiteError::of(Kind::TooLarge));
    // Worked out from the bytes, since the caller names no type, and sent along with them.
    auto type = client::picture_type(bytes);
    if (!type)
        return fail(SiteError::invalid("gorsel", "image"));
    auto response = QUV_TRY(client.post_bytes("m/" + std::string(kind), *type, std::move(bytes)));
    auto uploaded = QUV_TRY(client::decode<Uploaded>(response));
    // An answer without a `url`, or with one outside "/m/", counts as a bad response.
    if (!uploaded.url || !uploaded.url->starts_with(stored_prefix))
        return fail(SiteError::bad_response(response.status));
    return std::move(*uploaded.url);
}

SiteResult<void> people_picture_remove(SiteClient& client, std::string_view kind)
{
    if (!client.token())
        return fail(SiteError::of(Kind::Unauthenticated));
    if (!cap_of(kind))
        return fail(SiteError::invalid("gecersiz", "kind"));
    return commands::send_applied(client, Method::Delete, "api/media" + client::query({ { "kind", kind } }));
}

} // namespace quv::site::people
