#pragma once

// Pictures of people and communities for the page, whose policy admits no
// picture from the site's host: fetched here and answered as data URLs.

#include "site/client/site_client.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::communities {

using client::SiteClient;
using client::SiteResult;

// The request path "m/<kind>/<id>/<name>-<version>.<extension>" of a
// picture link "/m/u|c/<id>/avatar|cover-<8 hex>.png|jpg|webp", behind the
// exact `base_url` or none; none for any other link.
std::optional<std::string> media_path(std::string_view base_url, std::string_view link);

// "data:<type>;base64,<bytes>": the type from the bytes (PNG, JPEG or WebP),
// never from the answer's Content-Type; over 614,400 bytes is tooLarge.
SiteResult<std::string> community_media(SiteClient& client, std::string_view link);

} // namespace quv::site::communities
