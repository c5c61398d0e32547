/*
 * Converts the site's profile JSON into the profile this program writes out. Reading and writing
 * use separate types where the two differ: the Raw types are filled through lenient tables, then
 * Profile::from and Pick::from filter and rename them into types whose tables hold the written
 * keys. Types that pass through unchanged, such as ProfileProduct and Feat, have a single table.
 * Profile::from is the entry point and calls Pick::from for each pick, so the rules on links,
 * feats, picks and relations are applied in one place.
 */
#include "site/people/profile_records.h"

#include "site/people/readers.h"
#include "util/json/record.h"

#include <algorithm>

namespace quv::site::people {

namespace {

using util::json::field;
using util::json::Presence;
using util::json::Record;

using util::json::Presence::defaulted;
constexpr std::string_view live_prefix = "quv-live:";
constexpr std::size_t max_links = 3;
// Counts the slug alone. With the nine bytes of the prefix, a local id can reach 169 bytes.
constexpr std::size_t max_slug_bytes = 160;

// Profile::from treats an empty `state` as no relation at all, whatever `mine` holds.
constexpr Record<Relation, 2> relation_record { "struct Relation",
    {
        people_field<&Relation::state, people::lenient_text>("state"),
        people_field<&Relation::mine, models::lenient_text>("mine"),
    } };

constexpr Record<ProfileCan, 2> can_record { "struct ProfileCan",
    {
        people_field<&ProfileCan::connect, models::lenient_bool>("connect"),
        people_field<&ProfileCan::message, models::lenient_bool>("message"),
    } };

// The `key` is what makes a feat count: Profile::from leaves out those where it is empty.
constexpr Record<Feat, 2> feat_record { "struct Feat",
    {
        people_field<&Feat::key, people::lenient_text>("key"),
        people_field<&Feat::at, lenient_time>("at"),
    } };

// Products are moved from the raw profile to the written one as they are, so changing a key here
// changes both what is read and what is written. The same holds for the communities, topics and
// comments below.
constexpr Record<ProfileProduct, 6> product_record { "struct ProfileProduct",
    {
        people_field<&ProfileProduct::id, people::lenient_text>("id"),
        people_field<&ProfileProduct::title, people::lenient_text>("title"),
        people_field<&ProfileProduct::summary, people::lenient_text>("summary"),
        people_field<&ProfileProduct::price, models::lenient_int>("price"),
        people_field<&ProfileProduct::category, models::lenient_text>("category"),
        people_field<&ProfileProduct::agents, models::lenient_list>("agents"),
    } };

// `slug` and `id` are read into separate optional members because Pick::from treats them
// differently: a slug can give a local id, an id cannot. `type` is the site's word for what is
// written as `kind`.
constexpr Record<RawPick, 8> raw_pick_record { "struct RawPick",
    {
        people_field<&RawPick::slug, models::lenient_text>("slug"),
        people_field<&RawPick::id, models::lenient_text>("id"),
        people_field<&RawPick::type, models::lenient_text>("type"),
        people_field<&RawPick::title, models::lenient_text>("title"),
        people_field<&RawPick::description, models::lenient_text>("description"),
        people_field<&RawPick::stars, models::lenient_opt_int>("stars"),
        people_field<&RawPick::price, models::lenient_opt_int>("price"),
        people_field<&RawPick::agents, models::lenient_list>("agents"),
    } };

constexpr Record<ProfileCommunity, 5> community_record { "struct ProfileCommunity",
    {
        people_field<&ProfileCommunity::id, people::lenient_text>("id"),
        people_field<&ProfileCommunity::slug, people::lenient_text>("slug"),
        people_field<&ProfileCommunity::name, people::lenient_text>("name"),
        people_field<&ProfileCommunity::avatar, models::lenient_text>("avatar"),
        people_field<&ProfileCommunity::role, models::lenient_text>("role"),
    } };

constexpr Record<ActivityTopic, 5> topic_record { "struct ActivityTopic",
    {
        people_field<&ActivityTopic::id, people::lenient_text>("id"),
        people_field<&ActivityTopic::title, people::lenient_text>("title"),
        people_field<&ActivityTopic::replies, models::lenient_int>("replies"),
        people_field<&ActivityTopic::at, lenient_time>("at"),
        people_field<&ActivityTopic::community, models::lenient_text>("community"),
    } };

constexpr Record<ActivityComment, 5> comment_record { "struct ActivityComment",
    {
        people_field<&ActivityComment::id, people::lenient_text>("id"),
        people_field<&ActivityComment::skill, people::lenient_text>("skill"),
        people_field<&ActivityComment::text, people::lenient_text>("text"),
        people_field<&ActivityComment::at, lenient_time>("at"),
        people_field<&ActivityComment::community, models::lenient_text>("community"),
    } };

// Posts carry their time as "created_at", where topics and comments say "at". This type exists to
// take in that difference; Profile::from turns it into a Post.
constexpr Record<RawPost, 3> raw_post_record { "struct RawPost",
    {
        people_field<&RawPost::body, people::lenient_text>("body"),
        people_field<&RawPost::id, people::lenient_text>("id"),
        people_field<&RawPost::created_at, lenient_time>("created_at"),
    } };

// Of the three lists only `posts` changes its type on the way to Activity; the other two are moved
// across whole.
constexpr Record<RawActivity, 3> raw_activity_record { "struct RawActivity",
    {
        field<&RawActivity::topics>("topics", defaulted),
        field<&RawActivity::comments>("comments", defaulted),
        field<&RawActivity::posts>("posts", defaulted),
    } };

// `open` is read with lenient_opt_bool, unlike the other flags, so it can also be unset instead of
// just true or false. Members with a table of their own, such as `feats` and `rel`, use `field`
// and are defaulted. A member added here reaches the output only if Profile::from carries it over
// and the Profile record has a row for it.
constexpr Record<RawProfile, 26> raw_profile_record { "struct RawProfile",
    {
        people_field<&RawProfile::id, people::lenient_text>("id"),
        people_field<&RawProfile::name, people::lenient_text>("name"),
        people_field<&RawProfile::handle, models::lenient_text>("handle"),
        people_field<&RawProfile::since, lenient_time>("since"),
        people_field<&RawProfile::motto, people::lenient_text>("motto"),
        people_field<&RawProfile::bio, people::lenient_text>("bio"),
        people_field<&RawProfile::links, models::lenient_list>("links"),
        people_field<&RawProfile::agents, models::lenient_list>("agents"),
        people_field<&RawProfile::avatar, models::lenient_text>("avatar"),
        people_field<&RawProfile::cover, models::lenient_text>("cover"),
        people_field<&RawProfile::mate, models::lenient_text>("mate"),
        people_field<&RawProfile::chosen, models::lenient_bool>("chosen"),
        people_field<&RawProfile::open, models::lenient_opt_bool>("open"),
        people_field<&RawProfile::publisher, models::lenient_bool>("publisher"),
        people_field<&RawProfile::verified, models::lenient_bool>("verified"),
        people_field<&RawProfile::staff, models::lenient_bool>("staff"),
        people_field<&RawProfile::me, models::lenient_bool>("me"),
        field<&RawProfile::feats>("feats", defaulted),
        field<&RawProfile::products>("products", defaulted),
        people_field<&RawProfile::repos, models::lenient_list>("repos"),
        field<&RawProfile::picks>("picks", defaulted),
        field<&RawProfile::activity>("activity", defaulted),
        field<&RawProfile::communities>("communities", defaulted),
        people_field<&RawProfile::connections, models::lenient_int>("connections"),
        field<&RawProfile::rel>("rel", defaulted),
        field<&RawProfile::can>("can", defaulted),
    } };

// Used for the answer to a picture upload. Reading accepts a missing `url`; people_picture_upload
// is what refuses it.
constexpr Record<Uploaded, 1> uploaded_record { "struct Uploaded", { field<&Uploaded::url>("url", defaulted) } };

// The written forms.

constexpr Record<Pick, 8> pick_answer { "struct Pick",
    {
        field<&Pick::skill>("skill"),
        field<&Pick::local_id>("localId"),
        field<&Pick::title>("title"),
        field<&Pick::kind>("kind"),
        field<&Pick::description>("description"),
        field<&Pick::stars>("stars"),
        field<&Pick::price>("price"),
        field<&Pick::agents>("agents"),
    } };

// The time is written as "at", so all three lists of an activity use one key for it.
constexpr Record<Post, 3> post_answer { "struct Post",
    {
        field<&Post::id>("id"),
        field<&Post::body>("body"),
        field<&Post::at>("at"),
    } };

constexpr Record<Activity, 3> activity_answer { "struct Activity",
    {
        field<&Activity::topics>("topics"),
        field<&Activity::comments>("comments"),
        field<&Activity::posts>("posts"),
    } };

// Has the same keys in the same order as the raw record, except that "chosen" is written as
// "chosenMate". The rows name no reader and no presence, as this table serves for writing.
constexpr Record<Profile, 26> profile_answer { "struct Profile",
    {
        field<&Profile::id>("id"),
        field<&Profile::name>("name"),
        field<&Profile::handle>("handle"),
        field<&Profile::since>("since"),
        field<&Profile::motto>("motto"),
        field<&Profile::bio>("bio"),
        field<&Profile::links>("links"),
        field<&Profile::agents>("agents"),
        field<&Profile::avatar>("avatar"),
        field<&Profile::cover>("cover"),
        field<&Profile::mate>("mate"),
        field<&Profile::chosen_mate>("chosenMate"),
        field<&Profile::open>("open"),
        field<&Profile::publisher>("publisher"),
        field<&Profile::verified>("verified"),
        field<&Profile::staff>("staff"),
        field<&Profile::me>("me"),
        field<&Profile::feats>("feats"),
        field<&Profile::products>("products"),
        field<&Profile::repos>("repos"),
        field<&Profile::picks>("picks"),
        field<&Profile::activity>("activity"),
        field<&Profile::communities>("communities"),
        field<&Profile::connections>("connections"),
        field<&Profile::rel>("rel"),
        field<&Profile::can>("can"),
    } };

// Compares against ASCII ranges directly, so the result does not depend on the locale and bytes of
// non-ASCII letters fail. Neither ":" nor "/" passes, which leaves the prefix's colon as the only
// one in a local id built here.
bool is_slug_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The live catalog installs what a `localId` names, so only a slug of its
// own form may become one.
bool is_catalog_slug(std::string_view slug)
{
    // The empty test is needed because all_of is true for an empty range; without it an empty slug
    // would yield a local id made of the bare prefix.
    return !slug.empty() && slug.size() <= max_slug_bytes && std::all_of(slug.begin(), slug.end(), is_slug_byte);
}

} // namespace

// A slug wins over an id, and a pick with neither gives none. The slug "code-review" gives that
// skill and the local id "quv-live:code-review". The slug "a/b" still becomes the skill but gets
// no local id, and the `id` is not tried in its place.
std::optional<Pick> Pick::from(RawPick raw)
{
    Pick pick;
    if (raw.slug) {
        // The local id has to be built before the next statement moves the slug's text into
        // `skill`.
        if (is_catalog_slug(*raw.slug))
            pick.local_id = std::string(live_prefix) + *raw.slug;
        pick.skill = std::move(*raw.slug);
    } else if (raw.id) {
        // A pick known only by its id is kept for display but stays without a local id, so there
        // is nothing for the live catalog to install.
        pick.skill = std::move(*raw.id);
    } else {
        return std::nullopt;
    }
    pick.title = std::move(raw.title);
    pick.kind = std::move(raw.type);
    pick.description = std::move(raw.description);
    pick.stars = raw.stars;
    pick.price = raw.price;
    pick.agents = std::move(raw.agents);
    return pick;
}

// Takes the raw profile by value and moves its parts out. Members that need no rule are moved in
// the initializer; `links`, `feats`, `picks` and `activity` start empty there and are filled from
// `raw` by the steps below, which is why those four must not be moved earlier.
Profile Profile::from(RawProfile raw)
{
    // Designated initializers have to follow the order in which Profile declares its members, so a
    // new one goes in at its declared place.
    Profile profile {
        .id = std::move(raw.id),
        .name = std::move(raw.name),
        .handle = std::move(raw.handle),
        .since = raw.since,
        .motto = std::move(raw.motto),
        .bio = std::move(raw.bio),
        .links = {},
        .agents = std::move(raw.agents),
        .avatar = std::move(raw.avatar),
        .cover = std::move(raw.cover),
        .mate = std::move(raw.mate),
        .chosen_mate = raw.chosen,
        .open = raw.open,
        .publisher = raw.publisher,
        .verified = raw.verified,
        .staff = raw.staff,
        .me = raw.me,
        .feats = {},
        .products = std::move(raw.products),
        .repos = std::move(raw.repos),
        .picks = {},
        .activity = {},
        .communities = std::move(raw.communities),
        .connections = raw.connections,
        .rel = std::move(raw.rel),
        .can = raw.can,
    };
    // The limit counts links kept, not links seen. Of five links where the first lacks the https
    // prefix, the second, third and fourth are kept and the fifth is never looked at. The prefix
    // is matched case-sensitively, so one in capitals is dropped.
    for (auto& link : raw.links) {
        if (profile.links.size() == max_links)
            break;
        if (link.starts_with("https://"))
            profile.links.push_back(std::move(link));
    }
    // Feats without a key are left out; the others keep the site's order.
    for (auto& feat : raw.feats)
        if (!feat.key.empty())
            profile.feats.push_back(std::move(feat));
    // A pick that has neither slug nor id is skipped without failing the profile.
    for (auto& raw_pick : raw.picks)
        if (auto pick = Pick::from(std::move(raw_pick)))
            profile.picks.push_back(std::move(*pick));
    // An absent activity stays absent, so the output can tell it from one whose lists are empty.
    if (raw.activity) {
        Activity activity { std::move(raw.activity->topics), std::move(raw.activity->comments), {} };
        // Filled by position as id, body and time. The id and body are both moved texts, so
        // swapping them, here or in Post's declaration, could go unnoticed by the compiler.
        for (auto& post : raw.activity->posts)
            activity.posts.push_back({ std::move(post.id), std::move(post.body), post.created_at });
        profile.activity = std::move(activity);
    }
    // Runs on the finished profile: a relation with an empty state is removed, so whoever reads
    // `rel` finds a state in it whenever it is set.
    if (profile.rel && profile.rel->state.empty())
        profile.rel.reset();
    return profile;
}

// The records are constexpr, so they are already set up when these static members are initialized
// from them.
const util::json::Table<Relation> Relation::json_table = relation_record;

const util::json::Table<ProfileCan> ProfileCan::json_table = can_record;

const util::json::Table<Feat> Feat::json_table = feat_record;

const util::json::Table<ProfileProduct> ProfileProduct::json_table = product_record;

const util::json::Table<RawPick> RawPick::json_table = raw_pick_record;

const util::json::Table<ProfileCommunity> ProfileCommunity::json_table = community_record;

const util::json::Table<ActivityTopic> ActivityTopic::json_table = topic_record;

const util::json::Table<ActivityComment> ActivityComment::json_table = comment_record;

const util::json::Table<RawPost> RawPost::json_table = raw_post_record;

const util::json::Table<RawActivity> RawActivity::json_table = raw_activity_record;

const util::json::Table<RawProfile> RawProfile::json_table = raw_profile_record;

const util::json::Table<Uploaded> Uploaded::json_table = uploaded_record;

// From here on the members point to the written forms. Pick, Post, Activity and Profile each have
// a Raw counterpart whose table, tied above, does the reading.
const util::json::Table<Pick> Pick::json_table = pick_answer;

const util::json::Table<Post> Post::json_table = post_answer;

const util::json::Table<Activity> Activity::json_table = activity_answer;

const util::json::Table<Profile> Profile::json_table = profile_answer;

} // namespace quv::site::people
