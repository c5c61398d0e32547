#pragma once

// Finding people: the site's people search by name or handle, and the
// people directory in its three views ("all", paged by a cursor; "active";
// "similar"), read from the site's people page. Both need a session.

#include "site/client/site_client.h"
#include "site/people/cards.h"

#include <optional>
#include <string>
#include <string_view>

namespace quv::site::people {

using client::SiteClient;
using client::SiteResult;

// The query is trimmed and cut to its first 60 characters; an empty one
// asks for everybody the site suggests.
SiteResult<PeopleSearch> people_search(SiteClient& client, std::string_view q);

// A page answered with 204 means the site no longer knows the session: it
// is dropped here as any refused session is, and the call fails as
// unauthenticated.
SiteResult<DirectoryPage> people_directory(
    SiteClient& client, std::string_view view, const std::optional<std::string>& after);

} // namespace quv::site::people
