#pragma once

// The profile's pictures: the avatar (at most 204,800 bytes) and the cover
// (at most 512,000 bytes), uploaded as PNG, JPEG or WebP bytes to the site's
// picture paths and removed again. Both need a session.

#include "site/client/site_client.h"

#include <string>
#include <string_view>

namespace quv::site::people {

using client::SiteClient;
using client::SiteResult;

// The uploaded picture's path on the site ("/m/…"). The bytes come from
// `decode_picture`; the kind is checked before the session, the session
// before the size and the picture's type.
SiteResult<std::string> people_picture_upload(SiteClient& client, std::string_view kind, std::string bytes);

// The session is checked before the kind.
SiteResult<void> people_picture_remove(SiteClient& client, std::string_view kind);

} // namespace quv::site::people
