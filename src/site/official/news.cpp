/*
 * Reads one page of the news feed and keeps the items that can be shown. Each item is read from
 * its own JSON value, then news_of settles its id and note or rejects it. The page number is
 * checked before any request is made.
 */
#include "site/official/news.h"

#include "site/client/query.h"
#include "site/official/publishers.h"
#include "site/official/records.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace quv::site::official {

namespace {

constexpr std::array<std::string_view, 9> news_kinds {
    "mcp", "urun", "repo", "paket", "skill", "surum", "duyuru", "topluluk", "guncelleme"
};

// The match is exact, case included, so a new kind of item stays hidden until its word joins the
// list.
bool is_news_kind(std::string_view kind)
{
    for (auto known : news_kinds)
        if (kind == known)
            return true;
    return false;
}

bool filled(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

} // namespace

std::optional<NewsItem> news_of(RawNewsItem item)
{
    if (!is_news_kind(item.kind))
        return std::nullopt;
    // Only a missing id takes the slug; an id present as empty text is not replaced, and the next
    // test drops the item.
    if (!item.id)
        item.id = item.slug;
    if (!filled(item.id))
        return std::nullopt;
    // With empty notes and a note of "a", "a" stays; with both empty the note becomes none, never
    // empty text.
    if (filled(item.notes))
        item.note = std::move(item.notes);
    else if (!filled(item.note))
        item.note.reset();
    item.notes.reset();
    return NewsItem { std::move(item) };
}

client::SiteResult<NewsPage> official_news(client::SiteClient& client, std::uint32_t page)
{
    if (page < first_page || page > last_news_page)
        return fail(error::SiteError::invalid("sayfa", "page"));
    std::string page_text = fmt::format("{}", page);
    auto raw = QUV_TRY(client.get_json<RawNewsPage>("api/yenilikler" + client::query({ { "sayfa", page_text } })));

    NewsPage out;
    for (const auto& value : raw.items) {
        // An item that does not read is skipped, so a page may hold fewer items than the site
        // sent, or none.
        auto item = from_held<RawNewsItem>(value);
        if (!item)
            continue;
        if (auto news = news_of(std::move(*item)))
            out.items.push_back(std::move(*news));
    }
    // The feed refuses pages past its last, so "more" must not offer one.
    if (raw.next && *raw.next <= last_news_page)
        out.next = raw.next;
    return out;
}

} // namespace quv::site::official
