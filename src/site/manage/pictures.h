#pragma once

// A community's two pictures: the avatar (at most 204,800 bytes) and the
// cover (at most 512,000 bytes). The page hands a picture over as a data URL
// with base64 text; it is measured before decoding, decoded strictly, and
// judged by its own bytes (PNG, JPEG or WebP), never by the media type the
// data URL names. The raw bytes go to the site, which answers the address.

#include "site/client/site_client.h"

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quv::site::manage {

struct Picture {
    // "image/png", "image/jpeg" or "image/webp".
    std::string type;
    std::string bytes;
};

// The kind first ("gecersiz" on "kind"), then the data URL ("gorsel" on
// "image"; tooLarge past the kind's limits, before decoding when the text
// alone is too long).
client::SiteResult<Picture> picture(std::string_view kind, std::string_view data_url);

// An answer whose body may be empty (null) or must be one JSON value.
client::SiteResult<nlohmann::json> ok_body(const transport::Response& response);

// The picture is checked before the session is; the answer's "url".
client::SiteResult<std::string> manage_media_upload(
    client::SiteClient& client, std::string_view community, std::string_view kind, std::string_view data_url);
// No session test: the site's answer decides. Any 2xx is success.
client::SiteResult<void> manage_media_remove(client::SiteClient& client, std::string_view community, std::string_view kind);

} // namespace quv::site::manage
