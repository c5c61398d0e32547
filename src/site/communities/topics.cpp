/*
 * Reads and writes a community's topics through one path of the site's API, where the query
 * parameters decide what a GET answers. Arguments are checked or normalised before the request is
 * built, and the JSON answers are decoded through the record tables below, which nest: a page
 * holds topics and a topic holds its author. An unusable sort word or page number is corrected
 * silently, whereas an id or text that fails its check ends the call with an error.
 */
#include "site/communities/topics.h"

#include "site/client/checks.h"
#include "site/client/query.h"
#include "site/communities/filters.h"
#include "site/communities/key.h"
#include "site/models/lenient.h"
#include "util/json/record.h"

#include <algorithm>
#include <array>

namespace quv::site::communities {

namespace {

using error::CodeField;
using error::SiteError;
using models::lenient_bool;
using models::lenient_field;
using models::lenient_int;
using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::string_view topics_path = "api/konular";
constexpr std::uint32_t last_topic_page = 20;
constexpr std::array<std::string_view, 4> sort_words = { "yeni", "hafta", "gundem", "cevapsiz" };
// Passed along with the create request: when the site refuses it with the code "icerik", the error
// names the argument `body`.
constexpr std::array<CodeField, 1> topic_create_table = { { { "icerik", "body" } } };

constexpr Record<TopicAuthor, 3> author_record { "struct TopicAuthor",
    {
        field<&TopicAuthor::id>("id", defaulted),
        field<&TopicAuthor::name>("name", defaulted),
        lenient_field<&TopicAuthor::staff, lenient_bool>("staff"),
    } };

// The count must stay equal to the number of entries, here 16, one for each data member of
// CommunityTopic.
constexpr Record<CommunityTopic, 16> topic_record { "struct CommunityTopic",
    {
        field<&CommunityTopic::id>("id", defaulted),
        field<&CommunityTopic::channel>("channel", defaulted),
        field<&CommunityTopic::title>("title", defaulted),
        field<&CommunityTopic::body>("body", defaulted),
        field<&CommunityTopic::skill>("skill", defaulted),
        lenient_field<&CommunityTopic::replies, lenient_int>("replies"),
        lenient_field<&CommunityTopic::votes, lenient_int>("votes"),
        lenient_field<&CommunityTopic::voted, lenient_bool>("voted"),
        field<&CommunityTopic::solved>("solved", defaulted),
        lenient_field<&CommunityTopic::locked, lenient_bool>("locked"),
        lenient_field<&CommunityTopic::pinned, lenient_bool>("pinned"),
        field<&CommunityTopic::community>("community", defaulted),
        field<&CommunityTopic::author>("author", defaulted),
        lenient_field<&CommunityTopic::mine, lenient_bool>("mine"),
        field<&CommunityTopic::at>("at", defaulted),
        field<&CommunityTopic::last>("last", defaulted),
    } };

constexpr Record<CommunityTopicPage, 2> topic_page_record { "struct CommunityTopicPage",
    {
        field<&CommunityTopicPage::items>("items", defaulted),
        lenient_field<&CommunityTopicPage::more, lenient_bool>("more"),
    } };

constexpr Record<OneTopic, 1> one_topic_record { "struct OneTopic",
    { field<&OneTopic::topic>("topic", defaulted) } };

} // namespace

const util::json::Table<TopicAuthor> TopicAuthor::json_table = author_record;

const util::json::Table<CommunityTopic> CommunityTopic::json_table = topic_record;

const util::json::Table<CommunityTopicPage> CommunityTopicPage::json_table = topic_page_record;

const util::json::Table<OneTopic> OneTopic::json_table = one_topic_record;

SiteResult<CommunityTopicPage> community_topics(SiteClient& client, std::string_view id,
    const std::optional<std::string>& q, const std::optional<std::string>& sort, std::uint32_t page)
{
    auto key = QUV_TRY(community_key(id));
    auto search = search_text(q);
    // Stays empty without a sort or with an unknown word; "Yeni" with a capital counts as unknown.
    // It views the caller's string, which outlives this call, so no copy is needed.
    std::string_view sort_word;
    if (sort && std::find(sort_words.begin(), sort_words.end(), *sort) != sort_words.end())
        sort_word = *sort;
    // std::clamp deduces a single type for its three arguments, so `page` and both bounds have to
    // stay std::uint32_t. Page 7 is sent as "7" and page 35 as "20".
    auto number = std::to_string(std::clamp(page, first_topic_page, last_topic_page));
    auto path = std::string(topics_path)
        + client::query({ { "topluluk", key }, { "q", search }, { "sira", sort_word }, { "sayfa", number } });
    return client.get_json<CommunityTopicPage>(path);
}

SiteResult<CommunityTopic> community_topic(SiteClient& client, std::string_view id)
{
    // The same path as the list serves this lookup; sending `id` instead of `topluluk` asks for a
    // single topic.
    auto checked = QUV_TRY(client::path_id(id, "id"));
    auto one
        = QUV_TRY(client.get_json<OneTopic>(std::string(topics_path) + client::query({ { "id", checked } })));
    // The optional has to be checked before it is dereferenced below. An answer can be valid JSON
    // and still hold no topic, which is reported as an error and not as an empty topic.
    if (!one.topic)
        return fail(SiteError::bad_response(200));
    return std::move(*one.topic);
}

SiteResult<models::Created> community_topic_create(
    SiteClient& client, std::string_view id, std::string_view title, std::string_view body)
{
    // Community, title and body are checked in this order, so with several bad arguments the error
    // names the first one.
    auto key = QUV_TRY(community_key(id));
    auto checked_title = QUV_TRY(client::text(title, 6, 120, "title"));
    auto checked_body = QUV_TRY(client::text(body, 10, 4000, "body"));
    nlohmann::json request = { { "body", checked_body }, { "channel", "genel" }, { "title", checked_title },
        { "topluluk", key } };
    return client.post_json<models::Created>(topics_path, request, topic_create_table);
}

} // namespace quv::site::communities
