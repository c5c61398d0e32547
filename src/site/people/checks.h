#pragma once

// The checks of the people arguments, run before any request is built: the
// key a profile is asked for by, a handle, a profile link and the picture
// data of an upload. Each answers the value the request carries or the
// failure the command answers. A person's id is checked by
// `client::user_id` (`client::is_user_id` where no trimming is wanted).

#include "site/error/site_error.h"
#include "util/result/result.h"

#include <string>
#include <string_view>

namespace quv::site::people {

using error::SiteError;

// 3 to 20 bytes of groups of a-z and 0-9 joined by single "_".
bool is_handle(std::string_view text);

// Trimmed, leading at signs removed: an id as it is, else a handle
// lower-cased; notFound "yok" for anything else, as for a person who does
// not exist.
Result<std::string, SiteError> profile_key(std::string_view text);

// Trimmed, leading at signs removed, lower-cased, then a handle: "gecersiz"
// on field "handle".
Result<std::string, SiteError> handle(std::string_view text);

// An https link of at most 200 characters with a host and no user name or
// password, written back in its normalised form: "gecersiz" on "links".
Result<std::string, SiteError> profile_link(std::string_view text);

// The bytes of a data URL with a base64 payload or of bare base64 text
// (strict, padded): "gorsel" on field "image".
Result<std::string, SiteError> decode_picture(std::string_view data);

} // namespace quv::site::people
