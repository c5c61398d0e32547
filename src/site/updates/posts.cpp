/*
 * Reads the site's loosely typed JSON posts into `UpdatePost` records and writes such records out
 * in a fixed shape. `post_of` drives the reading: the skill id and the version decide whether an
 * element counts at all, while a bad value elsewhere falls back to none, an empty text, false or
 * "unknown". The small readers look members up through `member_of`, so a value that is not an
 * object reads like one without the member. On the way out, the review status is the only key of a
 * post that may be absent.
 */
#include "site/updates/posts.h"

#include "site/models/lenient.h"
#include "util/text/unicode.h"

#include <cmath>

namespace quv::site::updates {

namespace {

constexpr std::size_t longest_skill_name = 160;
// Below this a time is taken as seconds.
constexpr double first_millisecond_time = 1e12;

bool is_alnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The pointer reaches into `value`, so it must not be used after `value` is changed or destroyed.
const nlohmann::json* member_of(const nlohmann::json& value, std::string_view member)
{
    if (!value.is_object())
        return nullptr;
    auto found = value.find(member);
    return found == value.end() ? nullptr : &*found;
}

bool is_blank(std::string_view text)
{
    return util::text::trim(text).empty();
}

// A positive finite number of seconds or milliseconds, as milliseconds.
std::optional<std::int64_t> time_of(const nlohmann::json* value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    double number = value->get<double>();
    if (!std::isfinite(number) || number <= 0)
        return std::nullopt;
    // 1700000000 is below the limit and becomes 1700000000000; a time already sent as
    // 1700000000000 stays as it is.
    if (number < first_millisecond_time)
        number *= 1000;
    return models::lenient_int(nlohmann::json(number));
}

// Unlike `time_of`, this keeps zero and negative numbers; only a missing, non-numeric or
// non-finite value gives none.
std::optional<double> score_of(const nlohmann::json* value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    double number = value->get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<std::string> measure_of(const nlohmann::json& element)
{
    const auto* state = member_of(element, "state");
    if (!state || !state->is_string())
        return std::nullopt;
    const auto& word = state->get_ref<const std::string&>();
    if (word == "eski")
        return "stale";
    if (word == "olcum")
        return "measured";
    if (word == "bekliyor") {
        // Waiting splits in two: only a boolean true in `queued` gives "queued", while a missing
        // member or the number 1 gives "measuring".
        const auto* queued = member_of(element, "queued");
        return queued && queued->is_boolean() && queued->get<bool>() ? "queued" : "measuring";
    }
    return std::nullopt;
}

// The body decides whether there is an announcement; a missing id merely becomes an empty text.
std::optional<AnnouncementPost> announcement_of(const nlohmann::json& element)
{
    const auto* post = member_of(element, "post");
    if (!post || !post->is_object())
        return std::nullopt;
    auto body = string(*post, "body");
    if (!body)
        return std::nullopt;
    return AnnouncementPost { string(*post, "id").value_or(""), std::move(*body) };
}

bool is_true_or_one(const nlohmann::json* value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    // Only integers are compared, so 1 counts as true but 1.0 and the text "1" do not.
    return (value->is_number_integer() || value->is_number_unsigned()) && *value == 1;
}

} // namespace

void write_value(util::json::Ordered& out, const AnnouncementPost& in)
{
    out = { { "id", in.id }, { "body", in.body } };
}

void write_value(util::json::Ordered& out, const UpdatePost& in)
{
    using util::json::write_value;
    out = { { "skill", in.skill }, { "title", in.title }, { "version", in.version } };
    write_value(out["at"], in.at);
    write_value(out["note"], in.note);
    out["auto"] = in.automatic;
    write_value(out["measure"], in.measure);
    write_value(out["measuredAt"], in.measured_at);
    write_value(out["before"], in.before);
    write_value(out["after"], in.after);
    write_value(out["post"], in.post);
    if (in.status)
        out["status"] = *in.status;
}

bool valid_skill_id(std::string_view id)
{
    // The length test comes first, so the two prefix bytes and at least one byte of the name exist
    // when they are read. "k:a" is among the shortest ids that pass.
    if (id.size() < 3 || id[1] != ':' || (id[0] != 'u' && id[0] != 'k'))
        return false;
    auto name = id.substr(2);
    // The prefix is not counted, so a whole id may have 162 bytes.
    if (name.size() > longest_skill_name || !is_alnum(name[0]))
        return false;
    for (char c : name)
        if (!is_alnum(c) && c != '-' && c != '.' && c != '_')
            return false;
    return true;
}

std::optional<std::string> string(const nlohmann::json& value, std::string_view member)
{
    const auto* found = member_of(value, member);
    if (!found)
        return std::nullopt;
    // Strings need their own branch because `dump` would put quotes around them; for a number it
    // gives the bare text, so 2 becomes "2".
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number())
        return found->dump();
    return std::nullopt;
}

// The JSON value itself is compared with each word, so a number or null needs no type check: it
// matches none of them and ends as "unknown".
std::optional<std::string> status_of(const nlohmann::json& value)
{
    const auto* status = member_of(value, "status");
    if (!status)
        return std::nullopt;
    if (*status == "red")
        return "rejected";
    if (*status == "yayinda")
        return "published";
    if (*status == "inceleme")
        return "review";
    return "unknown";
}

std::optional<UpdatePost> post_of(const nlohmann::json& element, bool with_status)
{
    UpdatePost post;
    auto skill = string(element, "skill");
    if (!skill || !valid_skill_id(*skill))
        return std::nullopt;
    post.skill = std::move(*skill);
    auto version = string(element, "v");
    // `v` wins, and `version` is read only when `v` is missing or is neither text nor number. A
    // blank `v` is not replaced by `version`; it drops the post.
    if (!version)
        version = string(element, "version");
    if (!version || is_blank(*version))
        return std::nullopt;
    post.version = std::move(*version);
    post.post = announcement_of(element);
    post.title = string(element, "title").value_or("");
    post.at = time_of(member_of(element, "at"));
    post.note = string(element, "note");
    // A blank note becomes none, so a reader has one form of absence to handle.
    if (post.note && is_blank(*post.note))
        post.note.reset();
    post.automatic = is_true_or_one(member_of(element, "auto"));
    post.measure = measure_of(element);
    post.measured_at = time_of(member_of(element, "measuredAt"));
    post.before = score_of(member_of(element, "before"));
    post.after = score_of(member_of(element, "after"));
    if (with_status)
        post.status = status_of(element).value_or("unknown");
    return post;
}

} // namespace quv::site::updates
