/*
 * Reduces a visit report to the words the site knows and posts it. The JSON table reads the report
 * as the caller sends it, the body builder filters it, and the sender checks the community key
 * before it builds and posts the body. Unknown words are never an error; they just do not reach
 * the request.
 */
#include "site/manage/visit.h"

#include "site/commands/applied.h"
#include "site/communities/key.h"
#include "site/manage/path.h"
#include "util/json/record.h"

#include <algorithm>
#include <array>

namespace quv::site::manage {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

constexpr std::array<std::string_view, 6> sources { "dizin", "kesfet", "arama", "profil", "dis", "dogrudan" };
constexpr std::array<std::string_view, 9> tab_words { "konular", "sohbet", "uyeler", "hakkinda", "destek",
    "yenilikler", "yayincilar", "onerilenler", "guncellemeler" };
constexpr std::array<std::string_view, 4> click_words { "konu", "skill", "katil", "uye" };

constexpr Record<Visit, 3> visit_record { "struct Visit",
    {
        field<&Visit::source>("source", Presence::defaulted),
        field<&Visit::tabs>("tabs", Presence::defaulted),
        field<&Visit::clicks>("clicks", Presence::defaulted),
    } };

// Compares whole words exactly, so "Sohbet" is not known.
template<std::size_t N> bool known(const std::array<std::string_view, N>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

const util::json::Table<Visit> Visit::json_table = visit_record;

nlohmann::json visit_body(const Visit& visit)
{
    // A missing source and an unknown one end up the same.
    std::string source = visit.source && known(sources, *visit.source) ? *visit.source : "dogrudan";
    nlohmann::json tabs = nlohmann::json::array();
    // The tabs "sohbet", "x", "sohbet", "konular" give ["sohbet", "konular"]. Searching the output
    // is cheap, since it can hold no more than the nine known words.
    for (const auto& tab : visit.tabs)
        if (known(tab_words, tab) && std::find(tabs.begin(), tabs.end(), tab) == tabs.end())
            tabs.push_back(tab);
    // Created as an object so that a visit without clicks sends {} and not null.
    nlohmann::json clicks = nlohmann::json::object();
    for (const auto& [word, count] : visit.clicks)
        if (known(click_words, word) && count > 0)
            clicks[word] = count;
    return { { "clicks", clicks }, { "s", source }, { "tabs", tabs } };
}

client::SiteResult<void> community_visit(client::SiteClient& client, std::string_view community, const Visit& visit)
{
    auto key = QUV_TRY(communities::community_key(community));
    auto response = QUV_TRY(client.request(
        transport::Method::Post, community_path(key, "/iz"), visit_body(visit), client::visit_body_cap));
    return commands::applied_answer(response);
}

} // namespace quv::site::manage
