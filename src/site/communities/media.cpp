/*
 * Turns a picture link into a data URL. The link is first matched piece by piece against one fixed
 * shape, and a link that does not fit is refused before a request is made. The fetched bytes are
 * then measured, their type is read from their content, and they are encoded as base64.
 */
#include "site/communities/media.h"

#include "site/client/checks.h"
#include "util/crypto/base64.h"
#include "util/text/unicode.h"

#include <algorithm>
#include <array>

namespace quv::site::communities {

namespace {

using error::SiteError;

constexpr std::string_view media_prefix = "/m/";
constexpr std::size_t max_id_bytes = 64;
constexpr std::size_t version_length = 8;
constexpr std::size_t max_picture_bytes = 614'400;
constexpr std::array<std::string_view, 2> picture_kinds = { "u", "c" };
constexpr std::array<std::string_view, 2> picture_names = { "avatar", "cover" };
constexpr std::array<std::string_view, 3> extensions = { "png", "jpg", "webp" };

template<std::size_t N> bool one_of(const std::array<std::string_view, N>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool is_id(std::string_view id)
{
    // The allowed bytes leave out ".", "/", "%" and "?", so an id cannot add a path segment or
    // start a query.
    return !id.empty() && id.size() <= max_id_bytes && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
    });
}

bool is_version(std::string_view version)
{
    return version.size() == version_length && std::all_of(version.begin(), version.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// "<name>-<version>.<extension>".
bool is_file(std::string_view file)
{
    auto dot = file.rfind('.');
    if (dot == std::string_view::npos || !one_of(extensions, file.substr(dot + 1)))
        return false;
    auto stem = file.substr(0, dot);
    // Splits at the first dash: "avatar-0a1b2c3d.png" gives the name "avatar" and the version
    // "0a1b2c3d". A further dash would land in the version and fail its hex test.
    auto dash = stem.find('-');
    return dash != std::string_view::npos && one_of(picture_names, stem.substr(0, dash))
        && is_version(stem.substr(dash + 1));
}

} // namespace

std::optional<std::string> media_path(std::string_view base_url, std::string_view link)
{
    auto rest = util::text::trim(link);
    // What follows the base must start with "/m/", so a base that ends in a slash matches no link,
    // and neither does a longer host name that merely begins like the base.
    if (!base_url.empty() && rest.starts_with(base_url))
        rest.remove_prefix(base_url.size());
    if (!rest.starts_with(media_prefix))
        return std::nullopt;
    auto picture = rest.substr(media_prefix.size());
    auto first = picture.find('/');
    if (first == std::string_view::npos)
        return std::nullopt;
    // For "u/42/avatar-0a1b2c3d.png" the slashes are at 1 and 4, so the id is the 2 bytes from 2
    // and the file starts at 5.
    auto second = picture.find('/', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    auto kind = picture.substr(0, first);
    auto id = picture.substr(first + 1, second - first - 1);
    auto file = picture.substr(second + 1);
    if (!one_of(picture_kinds, kind) || !is_id(id) || file.find('/') != std::string_view::npos
        || !is_file(file))
        return std::nullopt;
    // Without a leading slash, like the "api/..." paths of the other requests.
    return "m/" + std::string(picture);
}

SiteResult<std::string> community_media(SiteClient& client, std::string_view link)
{
    auto path = media_path(client.base_url(), link);
    if (!path)
        return fail(SiteError::invalid("gecersiz", "path"));
    auto response = QUV_TRY(client.request(transport::Method::Get, *path, std::nullopt, 0));
    // Measured on the raw bytes, before base64 adds a third: exactly 614,400 bytes pass and become
    // 819,200 characters.
    if (response.body.size() > max_picture_bytes)
        return fail(SiteError::of(error::Kind::TooLarge));
    // Bytes of no known picture type count as a bad answer, whatever the response status was.
    auto type = client::picture_type(response.body);
    if (!type)
        return fail(SiteError::bad_response(response.status));
    return "data:" + std::string(*type) + ";base64," + util::crypto::base64_encode(response.body);
}

} // namespace quv::site::communities
