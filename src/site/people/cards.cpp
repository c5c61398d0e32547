/*
 * Turns the person cards the site sends into the cards the program answers with, and checks the
 * texts that point to a person or a directory page. The raw tables read the site's JSON leniently,
 * and PersonCard::from then bounds the numbers and settles the profile key, from the id if that is
 * valid and otherwise through link_key. A card that yields no key is dropped, so every card made
 * by `from` can open a profile. The remaining tables describe the finished cards and the two lists
 * that hold them.
 */
#include "site/people/cards.h"

#include "site/client/checks.h"
#include "site/people/checks.h"
#include "site/people/readers.h"
#include "util/json/record.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"
#include "util/url/percent.h"

#include <algorithm>
#include <array>

namespace quv::site::people {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
// The highest tier a card may show; PersonCard::from brings larger values down to it.
constexpr std::int64_t max_tier = 3;

// Two readers share the name lenient_text, so both are qualified: the people one fills the plain
// strings, the models one the optional ones, where none is a possible result.
constexpr Record<RawCard, 8> raw_card_record { "struct RawCard",
    {
        people_field<&RawCard::id, people::lenient_text>("id"),
        people_field<&RawCard::name, people::lenient_text>("name"),
        people_field<&RawCard::mate, models::lenient_text>("mate"),
        people_field<&RawCard::motto, models::lenient_text>("motto"),
        people_field<&RawCard::tier, models::lenient_int>("tier"),
        people_field<&RawCard::followers, models::lenient_int>("followers"),
        people_field<&RawCard::url, people::lenient_text>("url"),
        people_field<&RawCard::staff, models::lenient_bool>("staff"),
    } };

constexpr Record<RawSearch, 2> raw_search_record { "struct RawSearch",
    {
        field<&RawSearch::people>("people", defaulted),
        people_field<&RawSearch::suggest, models::lenient_bool>("suggest"),
    } };

// `common` and `skill` have no source in RawCard, and PersonCard::from leaves them none. The raw
// url is not carried over; only the key taken from it can survive.
constexpr Record<PersonCard, 10> card_record { "struct PersonCard",
    {
        field<&PersonCard::id>("id"),
        field<&PersonCard::key>("key"),
        field<&PersonCard::name>("name"),
        field<&PersonCard::mate>("mate"),
        field<&PersonCard::motto>("motto"),
        field<&PersonCard::tier>("tier"),
        field<&PersonCard::followers>("followers"),
        field<&PersonCard::staff>("staff"),
        field<&PersonCard::common>("common"),
        field<&PersonCard::skill>("skill"),
    } };

constexpr Record<PeopleSearch, 2> search_record { "struct PeopleSearch",
    { field<&PeopleSearch::items>("items"), field<&PeopleSearch::suggest>("suggest") } };

constexpr Record<DirectoryPage, 2> directory_record { "struct DirectoryPage",
    { field<&DirectoryPage::items>("items"), field<&DirectoryPage::next>("next") } };

// True for an empty text as well, so directory_cursor tests for emptiness separately.
bool all_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<std::string> link_key(std::string_view link, std::string_view site)
{
    auto rest = util::text::trim(link);
    // `site` has to come without a trailing slash, since the prefixes below begin with one. A link
    // to another origin keeps its scheme and host here and so matches neither prefix.
    if (!site.empty() && rest.starts_with(site))
        rest.remove_prefix(site.size());
    for (std::string_view prefix : { "/u/", "/dev/" }) {
        if (!rest.starts_with(prefix))
            continue;
        rest.remove_prefix(prefix.size());
        // The key is cut at the first "/", "?" or "#" before it is decoded, so an encoded slash
        // stays part of the key and does not end it. For example, "/u/Ada_9?tab=1" gives "Ada_9".
        auto key = util::text::lossy_utf8(util::url::percent_decode(rest.substr(0, rest.find_first_of("/?#"))));
        // Only a lower-cased copy is tested as a handle, because is_handle refuses capitals; the
        // key itself is returned with its case kept.
        if (client::is_user_id(key) || is_handle(util::text::to_ascii_lower(key)))
            return key;
        return std::nullopt;
    }
    return std::nullopt;
}

// Splits at the first two dots and leaves everything after them to the id check. "12.345."
// followed by a valid id passes, while "123.45." and the same id fails on its three leading
// digits. With at most 15 digits the middle part fits a signed 64-bit integer.
bool directory_cursor(std::string_view text)
{
    auto first = text.find('.');
    if (first == std::string_view::npos)
        return false;
    auto second = text.find('.', first + 1);
    if (second == std::string_view::npos)
        return false;
    auto era = text.substr(0, first);
    auto stamp = text.substr(first + 1, second - first - 1);
    return !era.empty() && era.size() <= 2 && all_digits(era) && !stamp.empty() && stamp.size() <= 15
        && all_digits(stamp) && client::is_user_id(text.substr(second + 1));
}

std::optional<PersonCard> PersonCard::from(RawCard raw, std::string_view site)
{
    PersonCard card;
    if (client::is_user_id(raw.id)) {
        // The id is copied before it is moved into the key; in the other order the card's id would
        // be taken from an emptied string. A card keyed by its link keeps no id.
        card.id = raw.id;
        card.key = std::move(raw.id);
    } else if (auto key = link_key(raw.url, site)) {
        card.key = std::move(*key);
    } else {
        return std::nullopt;
    }
    card.name = std::move(raw.name);
    card.mate = std::move(raw.mate);
    // A motto of blanks only counts as none, but any other is kept with its outer blanks.
    if (raw.motto && !util::text::trim(*raw.motto).empty())
        card.motto = std::move(raw.motto);
    // A tier of 7 becomes 3 and one of -2 becomes 0; a negative follower count becomes 0.
    card.tier = std::clamp<std::int64_t>(raw.tier, 0, max_tier);
    card.followers = std::max<std::int64_t>(raw.followers, 0);
    card.staff = raw.staff;
    return card;
}

const util::json::Table<RawCard> RawCard::json_table = raw_card_record;

const util::json::Table<RawSearch> RawSearch::json_table = raw_search_record;

const util::json::Table<PersonCard> PersonCard::json_table = card_record;

const util::json::Table<PeopleSearch> PeopleSearch::json_table = search_record;

const util::json::Table<DirectoryPage> DirectoryPage::json_table = directory_record;

} // namespace quv::site::people
