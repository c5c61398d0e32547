#include "reports/normalize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "reports/measurement/refs.h"
#include "util/crypto/hex.h"
#include "util/crypto/hmac.h"
#include "util/text/unicode.h"
#include "util/time/rfc3339.h"

namespace quv::reports {
namespace {

using Maxima = std::pair<std::string_view, std::uint64_t>;

constexpr std::array<std::string_view, 20> categories = { "guvenlik", "pazarlama", "sosyal", "hedef", "site",
    "modelleme", "video", "icerik", "veri", "kod", "devops", "ajan", "finans", "eticaret", "iletisim", "is",
    "egitim", "saglik", "gunluk", "diger" };
constexpr std::array<std::string_view, 11> known_tags = { "hizli", "yavas", "temiz-is", "ogretici",
    "token-tasarrufu", "talimata-uymadi", "tek-seferde", "yanlis", "cok-token", "bitirmedi",
    "gereksiz-degisiklik" };
constexpr std::array<std::string_view, 4> outcomes = { "completed", "partial", "failed", "abandoned" };
constexpr std::array<std::string_view, 3> vias = { "uygulama", "otonom", "elle" };

constexpr std::array<Maxima, 4> token_maxima
    = { { { "input", 50'000'000 }, { "output", 50'000'000 }, { "cache_read", 500'000'000 },
        { "cache_write", 500'000'000 } } };
constexpr std::array<Maxima, 2> tool_maxima = { { { "calls", 100'000 }, { "errors", 100'000 } } };
constexpr std::array<Maxima, 2> duration_maxima = { { { "active", 604'800'000 }, { "total", 604'800'000 } } };
constexpr std::array<Maxima, 1> user_maxima = { { { "corrections", 100'000 } } };
constexpr std::array<Maxima, 2> flag_maxima
    = { { { "dangerous_command", 100'000 }, { "permission_denied", 100'000 } } };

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
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        return number >= 0 ? std::optional<std::uint64_t>(number) : std::nullopt;
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (std::isfinite(number) && number >= 0 && std::floor(number) == number && number < 18446744073709551616.0)
            return static_cast<std::uint64_t>(number);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> whole_up_to(const nlohmann::json& value, std::uint64_t maximum)
{
    auto number = whole(value);
    return number && *number <= maximum ? number : std::nullopt;
}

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
        millis = std::trunc(number < 100'000'000'000.0 ? number * 1000 : number);
    }
    if (!millis || !std::isfinite(*millis) || *millis < 1 || *millis > static_cast<double>(now) + future_slack_ms)
        return std::nullopt;
    return static_cast<std::int64_t>(*millis);
}

void add_counts(nlohmann::json& report, const nlohmann::json& line, std::string_view key,
    std::span<const Maxima> maxima, std::string_view flag = {})
{
    const auto* object = member(line, key);
    if (!object || !object->is_object())
        return;
    auto kept = counts(*object, maxima);
    if (!flag.empty()) {
        if (const auto* value = member(*object, flag); value && value->is_boolean())
            kept[std::string(flag)] = *value;
    }
    if (!kept.empty())
        report[std::string(key)] = std::move(kept);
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
    if (text.empty() || text.size() > max_label_bytes || text.front() == '/' || text.substr(1, 2) == ":/")
        return std::nullopt;
    bool allowed = std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '/' || c == ':' || c == '_' || c == '@';
    });
    if (!allowed)
        return std::nullopt;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = std::min(text.find('/', start), text.size());
        auto part = text.substr(start, end - start);
        if (part == "." || part == "..")
            return std::nullopt;
        start = end + 1;
    }
    return std::string(text);
}

nlohmann::json counts(const nlohmann::json& object, std::span<const Maxima> maxima)
{
    nlohmann::json kept = nlohmann::json::object();
    for (auto [key, maximum] : maxima) {
        if (const auto* value = member(object, key)) {
            if (auto number = whole_up_to(*value, maximum))
                kept[std::string(key)] = *number;
        }
    }
    return kept;
}

nlohmann::json skills(const nlohmann::json& list, std::string_view agent, const SkillIndex& index)
{
    nlohmann::json kept = nlohmann::json::array();
    if (!list.is_array())
        return kept;
    std::set<std::string, std::less<>> taken;
    for (const auto& element : list) {
        if (kept.size() >= max_skills)
            break;
        const std::string* raw = nullptr;
        std::optional<std::string> own_via;
        std::optional<std::uint64_t> loaded_tokens;
        if (element.is_string()) {
            raw = &element.get_ref<const std::string&>();
        } else if (element.is_object()) {
            for (std::string_view key : { "id", "name", "folder" }) {
                if ((raw = text_member(element, key)))
                    break;
            }
            if (const auto* via = text_member(element, "installed_via"); via && one_of(vias, *via))
                own_via = *via;
            if (const auto* tokens = member(element, "loaded_tokens"))
                loaded_tokens = whole_up_to(*tokens, max_loaded_tokens);
        }
        if (!raw)
            continue;
        std::string_view id = util::text::trim(*raw);
        std::string reference;
        std::optional<std::string_view> derived_via;
        if (measurement::inventory::valid_reference(id)) {
            reference = id;
        } else {
            auto separator = id.find_last_of("/\\");
            std::string folder = util::text::to_ascii_lower(
                separator == std::string_view::npos ? id : id.substr(separator + 1));
            if (!measurement::inventory::valid_reference("k:" + folder) || folder == "quv-report")
                continue;
            if (const auto* slug = index.for_agent(agent, folder)) {
                reference = "k:" + slug->value_or(folder);
                derived_via = "uygulama";
            } else {
                const auto* by_folder = index.for_folder(folder);
                reference = "k:" + (by_folder && *by_folder ? **by_folder : folder);
                derived_via = "elle";
            }
        }
        if (reference == "k:quv-report" || !taken.insert(reference).second)
            continue;
        nlohmann::json entry = { { "id", reference } };
        if (own_via)
            entry["installed_via"] = *own_via;
        else if (derived_via)
            entry["installed_via"] = *derived_via;
        if (loaded_tokens)
            entry["loaded_tokens"] = *loaded_tokens;
        kept.push_back(std::move(entry));
    }
    return kept;
}

bool valid_outcome(const nlohmann::json& line)
{
    const auto* outcome = text_member(line, "outcome");
    return outcome && one_of(outcomes, *outcome);
}

nlohmann::json normalize(const nlohmann::json& line, std::string_view report_id, std::string_view agent,
    std::int64_t now, const SkillIndex& index)
{
    nlohmann::json report = nlohmann::json::object();
    report["id"] = report_id;
    report["at"] = task_time(member(line, "at"), now).value_or(now);

    nlohmann::json agent_object = { { "name", agent } };
    if (const auto* line_agent = member(line, "agent"); line_agent && line_agent->is_object()) {
        if (const auto* version = member(*line_agent, "version")) {
            if (auto checked = label(*version))
                agent_object["version"] = *checked;
        }
    }
    report["agent"] = std::move(agent_object);
    if (const auto* model = member(line, "model")) {
        if (auto checked = label(*model))
            report["model"] = *checked;
    }
    report["app"] = app_text;
    report["os"] = os_text;
    static const nlohmann::json no_list;
    const auto* line_skills = member(line, "skills");
    report["skills"] = skills(line_skills ? *line_skills : no_list, agent, index);

    const std::string* category = nullptr;
    if (const auto* task = member(line, "task"))
        category = task->is_string() ? &task->get_ref<const std::string&>() : text_member(*task, "category");
    report["task"] = { { "category", category && one_of(categories, *category) ? *category : "diger" } };
    report["outcome"] = *text_member(line, "outcome");

    if (const auto* rating = member(line, "rating")) {
        if (auto number = whole(*rating); number && *number >= 1 && *number <= 5)
            report["rating"] = *number;
    }
    if (const auto* useful = member(line, "useful"); useful && useful->is_boolean())
        report["useful"] = *useful;
    if (const auto* tags = member(line, "tags"); tags && tags->is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& tag : *tags) {
            if (kept.size() >= max_tags)
                break;
            if (tag.is_string() && one_of(known_tags, tag.get_ref<const std::string&>())
                && std::ranges::find(kept, tag) == kept.end())
                kept.push_back(tag);
        }
        if (!kept.empty())
            report["tags"] = std::move(kept);
    }
    add_counts(report, line, "tokens", token_maxima);
    add_counts(report, line, "tools", tool_maxima);
    add_counts(report, line, "duration_ms", duration_maxima);
    add_counts(report, line, "user", user_maxima, "stopped");
    add_counts(report, line, "flags", flag_maxima, "loop");
    if (const auto* turns = member(line, "turns")) {
        if (auto number = whole_up_to(*turns, max_turns))
            report["turns"] = *number;
    }
    if (const auto* checks = member(line, "checks"); checks && checks->is_object()) {
        nlohmann::json kept = nlohmann::json::object();
        for (std::string_view key : { "tests_before", "tests_after" }) {
            if (const auto* value = text_member(*checks, key); value && (*value == "pass" || *value == "fail"))
                kept[std::string(key)] = *value;
        }
        if (!kept.empty())
            report["checks"] = std::move(kept);
    }
    return report;
}

} // namespace quv::reports
