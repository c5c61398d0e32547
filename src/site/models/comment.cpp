/*
 * Maps comments between the site's rows, the C++ types and the JSON the window gets. A row is read
 * through the raw table, then converted into a comment whose target has been split into a place,
 * and that comment has a table of its own. The two sides differ in more than the place: the row's
 * "skill" becomes "target" and its "name" becomes "author".
 */
#include "site/models/comment.h"

#include "util/json/record.h"

namespace quv::site::models {

namespace {

using util::json::field;
using util::json::Record;

using util::json::Presence::defaulted;

// The order matters as well as the keys, because a row may also come as an array of its members in
// this order. Moving a line here changes how such rows are read.
constexpr Record<RawComment, 10> raw_comment_record { "struct RawComment",
    {
        field<&RawComment::id>("id", defaulted),
        field<&RawComment::skill>("skill", defaulted),
        field<&RawComment::parent>("parent", defaulted),
        field<&RawComment::kind>("kind", defaulted),
        field<&RawComment::text>("text", defaulted),
        field<&RawComment::at>("at", defaulted),
        field<&RawComment::name>("name", defaulted),
        field<&RawComment::product>("product", defaulted),
        field<&RawComment::votes>("votes", defaulted),
        field<&RawComment::voted>("voted", defaulted),
    } };

constexpr Record<CommentList, 1> comment_list_record { "struct CommentList",
    { field<&CommentList::comments>("comments", defaulted) } };

constexpr Record<Place, 2> place_record { "struct Place",
    {
        field<&Place::kind>("kind"),
        field<&Place::id>("id"),
    } };

constexpr Record<Comment, 11> comment_record { "struct Comment",
    {
        field<&Comment::id>("id"),
        field<&Comment::place>("place"),
        field<&Comment::target>("target"),
        field<&Comment::parent>("parent"),
        field<&Comment::kind>("kind"),
        field<&Comment::text>("text"),
        field<&Comment::at>("at"),
        field<&Comment::author>("author"),
        field<&Comment::product>("product"),
        field<&Comment::votes>("votes"),
        field<&Comment::voted>("voted"),
    } };

// The colon is part of the prefix, so an item id that merely starts with "konu" stays a skill.
constexpr std::string_view topic_prefix = "konu:";
constexpr std::string_view product_prefix = "urun:";

} // namespace

const util::json::Table<RawComment> RawComment::json_table = raw_comment_record;

const util::json::Table<CommentList> CommentList::json_table = comment_list_record;

const util::json::Table<Place> Place::json_table = place_record;

const util::json::Table<Comment> Comment::json_table = comment_record;

// "konu:42" gives topic "42" and "urun:7" gives product "7". A bare prefix such as "urun:" gives a
// product with an empty id, and text without a prefix is kept whole as a skill's id.
Place place_of_target(std::string_view target)
{
    if (target.starts_with(topic_prefix))
        return { "topic", std::string(target.substr(topic_prefix.size())) };
    if (target.starts_with(product_prefix))
        return { "product", std::string(target.substr(product_prefix.size())) };
    return { "skill", std::string(target) };
}

Comment comment_from_raw(RawComment raw)
{
    // Must come before the return, which moves `raw.skill` away into the target. The place holds
    // its own copy of the id, and the target keeps its prefix.
    auto place = place_of_target(raw.skill);
    // The values are matched by position, so they must follow the member order of `Comment`.
    // Several neighbours are strings, and swapping two would still compile.
    return { std::move(raw.id), std::move(place), std::move(raw.skill), std::move(raw.parent),
        std::move(raw.kind), std::move(raw.text), std::move(raw.at), std::move(raw.name),
        std::move(raw.product), raw.votes, raw.voted };
}

} // namespace quv::site::models
