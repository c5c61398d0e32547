#pragma once

// The site's news feed, page by page, read without a session: new skills,
// MCP servers, repositories, paid skills and their versions, bundles,
// announcement posts, communities and update notes. Items of another kind,
// or that do not read, are left out of their page.

#include "site/client/site_client.h"
#include "site/official/news_records.h"

#include <cstdint>
#include <optional>

namespace quv::site::official {

// The feed serves pages 1 to 5; a `next` past that is answered as none.
inline constexpr std::uint32_t last_news_page = 5;

client::SiteResult<NewsPage> official_news(client::SiteClient& client, std::uint32_t page);

// The item when its kind is known and it has an id (its own, else its
// slug); the note is `notes`, else `note`, when not empty.
std::optional<NewsItem> news_of(RawNewsItem item);

} // namespace quv::site::official
