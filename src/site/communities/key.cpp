/*
 * Checks a community's id as a path segment, then lower-cases it, so "Kedi" and "kedi" give one
 * key.
 */
#include "site/communities/key.h"

#include "site/client/checks.h"
#include "util/text/unicode.h"

namespace quv::site::communities {

Result<std::string, error::SiteError> community_key(std::string_view value)
{
    auto checked = QUV_TRY(client::path_id(value, "community"));
    return util::text::to_ascii_lower(checked);
}

} // namespace quv::site::communities
