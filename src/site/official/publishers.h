#pragma once

// The publisher directory and follows: a page of publishers under a filter
// (no session needed), following or unfollowing one user and asking which
// of a list of users the signed-in user follows (both need a session, tested
// before the arguments).

#include "site/client/site_client.h"
#include "site/official/records.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quv::site::official {

using client::SiteClient;
using client::SiteResult;

inline constexpr std::string_view default_filter = "hepsi";
inline constexpr std::uint32_t first_page = 1;
// The most ids one follow query carries.
inline constexpr std::size_t follows_batch = 50;

// The filter is one of "hepsi", "takip", "partner", "yeni" and "onayli",
// exactly; the page 1 to 20. A `next` beyond the last page the directory
// takes is answered as none.
SiteResult<PublisherPage> official_publishers(
    SiteClient& client, std::string_view filter, std::uint32_t page);
SiteResult<FollowResult> follow(SiteClient& client, std::string_view user, bool on);
SiteResult<FollowState> follows(SiteClient& client, const std::vector<std::string>& users);

// The valid ids of `users`, trimmed, in order, at most `follows_batch`;
// invalid ones are skipped and do not count.
std::vector<std::string> kept_user_ids(const std::vector<std::string>& users);

} // namespace quv::site::official
