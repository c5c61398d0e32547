/*
 * Builds a kept report from one parsed line by copying out the members that pass their own check,
 * so a bad optional member is left out and does not fail the report. normalized_text writes the
 * JSON directly through ObjectText, member by member in byte order of keys, and normalize parses
 * that same text back into a value. Skill lists pass through kept_skills, which settles each
 * entry's reference with the help of the SkillIndex. valid_outcome must have accepted the line
 * before either form is made, since the outcome is read without a further test.
 */
#include "reports/normalize.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <set>
#include <vector>

#include "reports/measurement/refs.h"
#include "util/crypto/hex.h"
#include "util/crypto/hmac.h"
#include "util/text/unicode.h"
#include "util/json/write.h"
#include "util/time/rfc3339.h"

namespace quv::reports {
namespace {

using Maxima = std::pair<std::string_view, std::uint64_t>;

// A category outside this list is written as "diger", so the report has a category in any case.
constexpr std::array<std::string_view, 20> categories = { "guvenlik", "pazarlama", "sosyal", "hedef", "site",
    "modelleme", "video", "icerik", "veri", "kod", "devops", "ajan", "finans", "eticaret", "iletisim", "is",
    "egitim", "saglik", "gunluk", "diger" };
// Tags are compared exactly, and one that is not listed here is dropped.
constexpr std::array<std::string_view, 11> known_tags = { "hizli", "yavas", "temiz-is", "ogretici",
    "token-tasarrufu", "talimata-uymadi", "tek-seferde", "yanlis", "cok-token", "bitirmedi",
    "gereksiz-degisiklik" };
constexpr std::array<std::string_view, 4> outcomes = { "completed", "partial", "failed", "abandoned" };
// The `installed_via` values accepted from a line. "otonom" can only come from the line itself, as
// kept_skills derives just the other two.
constexpr std::array<std::string_view, 3> vias = { "uygulama", "otonom", "elle" };

// Each in byte order of its keys, the order they are written in.
constexpr std::array<Maxima, 4> token_maxima
    = { { { "cache_read", 500'000'000 }, { "cache_write", 500'000'000 }, { "input", 50'000'000 },
        { "output", 50'000'000 } } };
constexpr std::array<Maxima, 2> tool_maxima = { { { "calls", 100'000 }, { "errors", 100'000 } } };
constexpr std::array<Maxima, 2> duration_maxima = { { { "active", 604'800'000 }, { "total", 604'800'000 } } };
constexpr std::array<Maxima, 1> user_maxima = { { { "corrections", 100'000 } } };
constexpr std::array<Maxima, 2> flag_maxima
    = { { { "dangerous_command", 100'000 }, { "permission_denied", 100'000 } } };
// write_counts writes members in table order, so an unsorted table would break the byte order of
// the report's keys. The table for `user` has a single entry and needs no check.
static_assert(std::ranges::is_sorted(token_maxima) && std::ranges::is_sorted(tool_maxima)
    && std::ranges::is_sorted(duration_maxima) && std::ranges::is_sorted(flag_maxima));

constexpr std::size_t max_skills = 5;
constexpr std::size_t max_tags = 6;
constexpr std::uint64_t max_loaded_tokens = 2'000'000;
constexpr std::uint64_t max_turns = 100'000;
constexpr std::int64_t future_slack_ms = 300'000;
constexpr std::size_t max_label_bytes = 80;

template<std::size_t N> bool one_of(const std::array<std::string_view, N>& list, std::string_view text)
{
    return std::ranges::find(list, text) != list.end();
}

// A non-negative integer, or a finite non-negative float without fraction.
std::optional<std::uint64_t> whole(const nlohmann::json& value)
{
    // Must come before the integer test, which is also true for unsigned values: a number above
    // the signed 64-bit maximum would turn negative there.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        return number >= 0 ? std::optional<std::uint64_t>(number) : std::nullopt;
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        // The last bound is 2^64. It is tested before the cast because converting a larger double
        // would be undefined. So 3.0 gives 3, while 3.5 and -1.0 give nothing.
        if (std::isfinite(number) && number >= 0 && std::floor(number) == number && number < 18446744073709551616.0)
            return static_cast<std::uint64_t>(number);
    }
    return std::nullopt;
}

// A number over the maximum is dropped, not lowered to it: with a maximum of 100'000, 100'001
// gives nothing.
std::optional<std::uint64_t> whole_up_to(const nlohmann::json& value, std::uint64_t maximum)
{
    auto number = whole(value);
    return number && *number <= maximum ? number : std::nullopt;
}

// Accepts a value of any type, so callers need not test for an object first. The pointer leads
// into `object` and lasts no longer than it. A member holding JSON null is still found, so callers
// check the type themselves.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const std::string* text_member(const nlohmann::json& object, std::string_view key)
{
    const auto* value = member(object, key);
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// The time of the task in milliseconds, when it lies between the epoch and
// five minutes from now.
std::optional<std::int64_t> task_time(const nlohmann::json* at, std::int64_t now)
{
    if (!at)
        return std::nullopt;
    std::optional<double> millis;
    if (at->is_string()) {
        auto point = util::time::parse_rfc3339(util::text::trim(at->get_ref<const std::string&>()));
        if (!point)
            return std::nullopt;
        millis = static_cast<double>(util::time::unix_millis(*point));
    } else if (at->is_number()) {
        double number = at->get<double>();
        // Numbers below 100'000'000'000 are taken as seconds, larger ones as milliseconds:
        // 1'700'000'000 becomes 1'700'000'000'000, and 1'700'000'000'000 stays as it is.
        millis = std::trunc(number < 100'000'000'000.0 ? number * 1000 : number);
    }
    // The range is checked while the value is still a double, because casting one that does not
    // fit would be undefined. The epoch itself, 0, is refused.
    if (!millis || !std::isfinite(*millis) || *millis < 1 || *millis > static_cast<double>(now) + future_slack_ms)
        return std::nullopt;
    return static_cast<std::int64_t>(*millis);
}

// A JSON string: plain printable ASCII goes in as it is, anything else as
// the JSON writer escapes it.
void append_string(std::string& out, std::string_view text)
{
    // Bytes above 0x7F fail this test whether char is signed or not, so text that is not ASCII
    // goes to the JSON writer.
    bool plain = std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
    if (!plain) {
        out += util::json::to_text(nlohmann::json(std::string(text)));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// Writes one compact JSON object. The caller gives the members in the byte
// order of their keys, the order in which nlohmann::json keeps an object's
// members and so the order every kept report has been written in.
class ObjectText {
public:
    // The brace is written at once, so an object must be constructed only when its place in the
    // text has been reached. No destructor closes it: the caller calls close() after the last
    // member.
    explicit ObjectText(std::string& out)
        : m_out(out)
    {
        m_out += '{';
    }

    // Starts a member whose value the caller writes next.
    std::string& key(std::string_view key)
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
        append_string(m_out, key);
        m_out += ':';
        return m_out;
    }
    void string(std::string_view key, std::string_view value) { append_string(this->key(key), value); }
    void number(std::string_view key, std::integral auto value)
    {
        // A 64-bit integer takes at most 20 characters, sign included, so the conversion cannot
        // run out of room and its error code is not looked at.
        std::array<char, 24> digits;
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        this->key(key).append(digits.data(), end);
    }
    void boolean(std::string_view key, bool value) { this->key(key) += value ? "true" : "false"; }
    void close() { m_out += '}'; }

private:
    // The caller's string, shared with nested objects. A nested object must be closed before its
    // parent starts another member.
    std::string& m_out;
    bool m_first { true };
};

// The members of the line's object `key` that hold whole numbers up to their
// maximum (`maxima` in byte order of keys), and its boolean `flag`, written
// as an object when there are any.
void write_counts(ObjectText& report, const nlohmann::json& line, std::string_view key,
    std::span<const Maxima> maxima, std::string_view flag = {})
{
    const auto* object = member(line, key);
    if (!object || !object->is_object())
        return;
    // The flag is held back until its place among the sorted names is reached. A flag that is not
    // a boolean is ignored.
    bool flag_pending = false;
    bool flag_value = false;
    if (!flag.empty()) {
        if (const auto* value = member(*object, flag); value && value->is_boolean()) {
            flag_pending = true;
            flag_value = value->get<bool>();
        }
    }
    std::optional<ObjectText> counts;
    // Opens the object at its first accepted member, so when nothing passes, neither the key nor
    // an empty object is written.
    auto open = [&]() -> ObjectText& {
        if (!counts)
            counts.emplace(report.key(key));
        return *counts;
    };
    for (auto [name, maximum] : maxima) {
        const auto* value = member(*object, name);
        auto number = value ? whole_up_to(*value, maximum) : std::nullopt;
        if (!number)
            continue;
        // With the flag "loop", "dangerous_command" is written first, and "loop" goes in just
        // before "permission_denied".
        if (flag_pending && flag < name)
            open().boolean(flag, flag_value);
        // Once a written name sorts after the flag, the flag has been written and must not be
        // written again.
        flag_pending = flag_pending && flag > name;
        open().number(name, *number);
    }
    // Reached with the flag still pending when it sorts after the names written, as "stopped" does
    // after "corrections", or when no number was accepted.
    if (flag_pending)
        open().boolean(flag, flag_value);
    if (counts)
        counts->close();
}

struct KeptSkill {
    std::string id;
    // Refers to the constant `vias` table or a string literal, so it stays valid after the line is
    // gone.
    std::optional<std::string_view> via;
    std::optional<std::uint64_t> loaded_tokens;
};

std::vector<KeptSkill> kept_skills(const nlohmann::json& list, std::string_view agent, const SkillIndex& index)
{
    std::vector<KeptSkill> kept;
    if (!list.is_array())
        return kept;
    std::set<std::string, std::less<>> taken;
    for (const auto& element : list) {
        // The limit counts kept entries, so rejected elements and duplicates take up no place.
        if (kept.size() >= max_skills)
            break;
        const std::string* raw = nullptr;
        std::optional<std::string_view> own_via;
        std::optional<std::uint64_t> loaded_tokens;
        if (element.is_string()) {
            raw = &element.get_ref<const std::string&>();
        } else if (element.is_object()) {
            // The first of the three that is a string decides. If it proves unusable below, the
            // element is dropped without trying the others.
            for (std::string_view key : { "id", "name", "folder" }) {
                if ((raw = text_member(element, key)))
                    break;
            }
            if (const auto* via = text_member(element, "installed_via")) {
                // Takes the view from the table and not from the line, so it does not depend on
                // the line's lifetime.
                if (auto found = std::ranges::find(vias, *via); found != vias.end())
                    own_via = *found;
            }
            if (const auto* tokens = member(element, "loaded_tokens"))
                loaded_tokens = whole_up_to(*tokens, max_loaded_tokens);
        }
        if (!raw)
            continue;
        std::string_view id = util::text::trim(*raw);
        std::string reference;
        std::optional<std::string_view> derived_via;
        // A valid reference is taken as it stands and gets no derived `installed_via`. Other text
        // is treated as a folder name or path.
        if (measurement::inventory::valid_reference(id)) {
            reference = id;
        } else {
            // Both kinds of separator count, so "C:\skills\Foo" and "/skills/foo" each give "foo".
            auto separator = id.find_last_of("/\\");
            std::string folder = util::text::to_ascii_lower(
                separator == std::string_view::npos ? id : id.substr(separator + 1));
            if (!measurement::inventory::valid_reference("k:" + folder) || folder == "quv-report")
                continue;
            // An index entry for this agent and folder makes the skill "uygulama". The entry may
            // lack a slug, and then the folder name serves.
            if (const auto* slug = index.for_agent(agent, folder)) {
                reference = "k:" + slug->value_or(folder);
                derived_via = "uygulama";
            } else {
                // An entry found by folder alone can supply the slug, but the skill still counts
                // as "elle" because it is not listed for this agent.
                const auto* by_folder = index.for_folder(folder);
                reference = "k:" + (by_folder && *by_folder ? **by_folder : folder);
                derived_via = "elle";
            }
        }
        // Tested again on the final reference, which may have come straight from the line or from
        // a slug. Duplicates are judged here too, so two paths ending in the same folder give one
        // entry, the first.
        if (reference == "k:quv-report" || !taken.insert(reference).second)
            continue;
        // What the line says about `installed_via` goes before what the index suggests.
        kept.push_back({ std::move(reference), own_via ? own_via : derived_via, loaded_tokens });
    }
    return kept;
}

} // namespace

std::string sign(util::crypto::ByteView key, util::crypto::ByteView message)
{
    return util::crypto::to_hex(util::crypto::hmac_sha256(key, message));
}

std::optional<std::string> label(const nlohmann::json& value)
{
    if (!value.is_string())
        return std::nullopt;
    std::string_view text = util::text::trim(value.get_ref<const std::string&>());
    // The empty test must come first: substr(1, 2) throws on empty text, but gives an empty view
    // for a single byte. The last condition refuses drive paths such as "C:/models".
    if (text.empty() || text.size() > max_label_bytes || text.front() == '/' || text.substr(1, 2) == ":/")
        return std::nullopt;
    bool allowed = std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '/' || c == ':' || c == '_' || c == '@';
    });
    if (!allowed)
        return std::nullopt;
    std::size_t start = 0;
    // Looks at each part between slashes. "a/../b" is refused for its middle part, while "v1..2"
    // passes because the dots are not a whole part. The last part sets `start` past the size,
    // which ends the loop.
    while (start <= text.size()) {
        auto end = std::min(text.find('/', start), text.size());
        auto part = text.substr(start, end - start);
        if (part == "." || part == "..")
            return std::nullopt;
        start = end + 1;
    }
    return std::string(text);
}

nlohmann::json skills(const nlohmann::json& list, std::string_view agent, const SkillIndex& index)
{
    nlohmann::json kept = nlohmann::json::array();
    for (auto& skill : kept_skills(list, agent, index)) {
        nlohmann::json entry = { { "id", std::move(skill.id) } };
        if (skill.via)
            entry["installed_via"] = *skill.via;
        if (skill.loaded_tokens)
            entry["loaded_tokens"] = *skill.loaded_tokens;
        kept.push_back(std::move(entry));
    }
    return kept;
}

// normalized_text dereferences the outcome unchecked, so a line that fails here must not be passed
// on to it.
bool valid_outcome(const nlohmann::json& line)
{
    const auto* outcome = text_member(line, "outcome");
    return outcome && one_of(outcomes, *outcome);
}

std::string normalized_text(const nlohmann::json& line, std::string_view report_id, std::string_view agent,
    std::int64_t now, const SkillIndex& index)
{
    std::string text;
    text.reserve(512);
    ObjectText report(text);

    ObjectText agent_object(report.key("agent"));
    // The name is the caller's `agent`. From the line's own agent object only the version is used.
    agent_object.string("name", agent);
    if (const auto* line_agent = member(line, "agent"); line_agent && line_agent->is_object()) {
        if (const auto* version = member(*line_agent, "version")) {
            if (auto checked = label(*version))
                agent_object.string("version", *checked);
        }
    }
    agent_object.close();
    report.string("app", app_text);
    // A missing, unreadable or out-of-range time becomes `now`, so the report always has one.
    report.number("at", task_time(member(line, "at"), now).value_or(now));
    if (const auto* checks = member(line, "checks"); checks && checks->is_object()) {
        std::optional<ObjectText> kept;
        // In byte order, "tests_after" comes before "tests_before".
        for (std::string_view key : { "tests_after", "tests_before" }) {
            if (const auto* value = text_member(*checks, key); value && (*value == "pass" || *value == "fail")) {
                if (!kept)
                    kept.emplace(report.key("checks"));
                kept->string(key, *value);
            }
        }
        if (kept)
            kept->close();
    }
    write_counts(report, line, "duration_ms", duration_maxima);
    write_counts(report, line, "flags", flag_maxima, "loop");
    report.string("id", report_id);
    if (const auto* model = member(line, "model")) {
        if (auto checked = label(*model))
            report.string("model", *checked);
    }
    report.string("os", os_text);
    report.string("outcome", *text_member(line, "outcome"));
    if (const auto* rating = member(line, "rating")) {
        // whole() also accepts 4.0, which is written as 4. Ratings of 0 or 6 are dropped.
        if (auto number = whole(*rating); number && *number >= 1 && *number <= 5)
            report.number("rating", *number);
    }

    // Stands in for a missing list. It is JSON null, for which kept_skills returns nothing, so
    // `skills` is written as an empty array, whereas `tags` is left out when empty.
    static const nlohmann::json no_list;
    const auto* line_skills = member(line, "skills");
    // key() returns the same string as `text`, so the entries can be appended to `text` directly.
    report.key("skills") += '[';
    bool first = true;
    for (const auto& skill : kept_skills(line_skills ? *line_skills : no_list, agent, index)) {
        if (!std::exchange(first, false))
            text += ',';
        ObjectText entry(text);
        entry.string("id", skill.id);
        if (skill.via)
            entry.string("installed_via", *skill.via);
        if (skill.loaded_tokens)
            entry.number("loaded_tokens", *skill.loaded_tokens);
        entry.close();
    }
    text += ']';

    if (const auto* tags = member(line, "tags"); tags && tags->is_array()) {
        // These views point into `line`, which outlives them.
        std::vector<std::string_view> kept;
        for (const auto& tag : *tags) {
            if (kept.size() >= max_tags)
                break;
            // A repeated tag is skipped and does not count towards the limit.
            if (tag.is_string() && one_of(known_tags, tag.get_ref<const std::string&>())
                && std::ranges::find(kept, tag.get_ref<const std::string&>()) == kept.end())
                kept.push_back(tag.get_ref<const std::string&>());
        }
        if (!kept.empty()) {
            report.key("tags") += '[';
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (i > 0)
                    text += ',';
                append_string(text, kept[i]);
            }
            text += ']';
        }
    }
    const std::string* category = nullptr;
    // The task may be the category itself or an object with a `category`. For other types
    // text_member gives null.
    if (const auto* task = member(line, "task"))
        category = task->is_string() ? &task->get_ref<const std::string&>() : text_member(*task, "category");
    ObjectText task(report.key("task"));
    task.string("category", category && one_of(categories, *category) ? std::string_view(*category) : "diger");
    task.close();
    write_counts(report, line, "tokens", token_maxima);
    write_counts(report, line, "tools", tool_maxima);
    if (const auto* turns = member(line, "turns")) {
        if (auto number = whole_up_to(*turns, max_turns))
            report.number("turns", *number);
    }
    if (const auto* useful = member(line, "useful"); useful && useful->is_boolean())
        report.boolean("useful", useful->get<bool>());
    write_counts(report, line, "user", user_maxima, "stopped");
    report.close();
    return text;
}

// Parsing the written text keeps the rules in one place, so the value cannot differ from what the
// outbox stores.
nlohmann::json normalize(const nlohmann::json& line, std::string_view report_id, std::string_view agent,
    std::int64_t now, const SkillIndex& index)
{
    return nlohmann::json::parse(normalized_text(line, report_id, agent, now, index));
}

} // namespace quv::reports
