/*
 * Checks, uploads and removes a community's avatar and cover. An upload checks the community key,
 * turns the data URL into a measured picture, tests for a session and posts the decoded bytes
 * under the type found in them; the address is then read from the answer. A removal sends just the
 * kind and the key, as query parameters. Both accept a kind only if it has a size limit, so the
 * limits double as the list of known kinds.
 */
#include "site/manage/pictures.h"

#include "site/client/checks.h"
#include "site/commands/applied.h"
#include "site/communities/key.h"
#include "site/manage/path.h"
#include "util/crypto/base64.h"
#include "util/json/read.h"
#include "util/text/unicode.h"

#include <optional>

namespace quv::site::manage {

namespace {

using error::SiteError;

constexpr std::string_view data_scheme = "data:";
constexpr std::string_view base64_marker = ";base64,";

// None marks an unknown kind. The match is exact, so "Avatar" has no limit and is refused.
std::optional<std::size_t> limit_of(std::string_view kind)
{
    if (kind == "avatar")
        return 204'800;
    if (kind == "cover")
        return 512'000;
    return std::nullopt;
}

SiteError bad_picture()
{
    return SiteError::invalid("gorsel", "image");
}

} // namespace

client::SiteResult<Picture> picture(std::string_view kind, std::string_view data_url)
{
    auto limit = limit_of(kind);
    if (!limit)
        return fail(SiteError::invalid("gecersiz", "kind"));
    auto text = util::text::trim(data_url);
    if (!text.starts_with(data_scheme))
        return fail(bad_picture());
    // The search starts behind the scheme and stops at the first marker. Whatever stands between
    // the two is skipped unread.
    auto marker = text.find(base64_marker, data_scheme.size());
    if (marker == std::string_view::npos)
        return fail(bad_picture());
    auto payload = text.substr(marker + base64_marker.size());
    // Four characters carry three bytes. For an avatar this allows 204,800 / 3 * 4 + 8 = 273,072
    // characters; a full picture needs 273,068, because the integer division drops the last,
    // partly filled group.
    if (payload.size() > *limit / 3 * 4 + 8)
        return fail(SiteError::of(error::Kind::TooLarge));
    auto decoded = util::crypto::base64_decode(util::text::trim(payload));
    if (!decoded || decoded->empty())
        return fail(bad_picture());
    // The test on the text is slightly generous: 273,072 characters can hold 204,804 bytes. Only
    // this one enforces the exact limit.
    if (decoded->size() > *limit)
        return fail(SiteError::of(error::Kind::TooLarge));
    std::string bytes(decoded->begin(), decoded->end());
    auto type = client::picture_type(bytes);
    if (!type)
        return fail(bad_picture());
    return Picture { std::string(*type), std::move(bytes) };
}

// An empty body becomes JSON null, which still fails an upload: `find` on a value that is not an
// object gives `end()`, and the caller answers a bad response.
client::SiteResult<nlohmann::json> ok_body(const transport::Response& response)
{
    if (response.body.empty())
        return nlohmann::json(nullptr);
    auto value = util::json::read_text<nlohmann::json>(response.body);
    if (!value)
        return fail(SiteError::bad_response(response.status));
    return std::move(*value);
}

client::SiteResult<std::string> manage_media_upload(
    client::SiteClient& client, std::string_view community, std::string_view kind, std::string_view data_url)
{
    auto key = QUV_TRY(communities::community_key(community));
    auto checked = QUV_TRY(picture(kind, data_url));
    if (!client.token())
        return fail(SiteError::of(error::Kind::Unauthenticated));
    auto path = "m/community/" + key + "/" + std::string(kind);
    auto response = QUV_TRY(client.post_bytes(path, checked.type, std::move(checked.bytes)));
    auto answer = QUV_TRY(ok_body(response));
    auto url = answer.find("url");
    if (url == answer.end() || !url->is_string())
        return fail(SiteError::bad_response(response.status));
    return url->get<std::string>();
}

client::SiteResult<void> manage_media_remove(client::SiteClient& client, std::string_view community, std::string_view kind)
{
    auto key = QUV_TRY(communities::community_key(community));
    if (!limit_of(kind))
        return fail(SiteError::invalid("gecersiz", "kind"));
    return commands::send_applied(
        client, transport::Method::Delete, "api/media" + query({ { "kind", kind }, { "community", key } }));
}

} // namespace quv::site::manage
