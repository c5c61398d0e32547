/*
 * Builds the names of configuration backups and reads them back into a time and a pruning group.
 * Parsing takes the fixed-length time first, then tries the form with an agent part and falls back
 * to the older one without it. Since the time and UUID have fixed lengths, the file name may
 * itself contain hyphens.
 */
#include "core/backups/backup_name.h"

#include <date/date.h>
#include <fmt/format.h>

#include "util/crypto/uuid.h"
#include "util/text/utf8.h"

namespace quv::core {

namespace {

constexpr std::size_t time_length = 15;
constexpr std::size_t uuid_length = 36;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex(char c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects digits only, which `parse_time` has checked; its longest field is four digits, so the
// value cannot overflow.
int number(std::string_view text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// "%Y%m%d-%H%M%S", every byte used, a date that exists and a valid time.
std::optional<std::int64_t> parse_time(std::string_view text)
{
    // Reads 15 bytes unconditionally, so the caller must have checked the length.
    for (std::size_t i = 0; i < time_length; ++i) {
        if (i == 8 ? text[i] != '-' : !is_digit(text[i]))
            return std::nullopt;
    }
    date::year_month_day day { date::year(number(text.substr(0, 4))),
        date::month(static_cast<unsigned>(number(text.substr(4, 2)))),
        date::day(static_cast<unsigned>(number(text.substr(6, 2)))) };
    int hour = number(text.substr(9, 2));
    int minute = number(text.substr(11, 2));
    int second = number(text.substr(13, 2));
    // Digits alone do not make a date: 20240229 passes, while 20230229 and month 00 are refused
    // here.
    if (!day.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Days since the epoch become seconds, read as UTC: "19700102-000001" gives 1 * 86400 + 1 =
    // 86401.
    auto days = date::sys_days(day).time_since_epoch().count();
    return static_cast<std::int64_t>(days) * 86400 + hour * 3600 + minute * 60 + second;
}

bool is_uuid(std::string_view text)
{
    if (text.size() != uuid_length)
        return false;
    for (std::size_t i = 0; i < uuid_length; ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !is_hex(text[i]))
            return false;
    }
    return true;
}

// The file part of "<uuid>-<file>", when the text has that form.
std::optional<std::string_view> file_after_uuid(std::string_view text)
{
    if (text.size() < uuid_length + 1 || !is_uuid(text.substr(0, uuid_length)) || text[uuid_length] != '-')
        return std::nullopt;
    return text.substr(uuid_length + 1);
}

bool is_agent_part(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || is_digit(c)))
            return false;
    }
    return true;
}

} // namespace

// The agent id is not checked here. It must consist of lower-case letters and digits for
// `parse_backup_name` to recognise the result.
Result<std::string> backup_name(
    std::string_view agent_id, const std::filesystem::path& config, util::time::TimePoint now)
{
    auto uuid = QUV_TRY(util::crypto::Uuid::generate_v4());
    // Without whole seconds, `%S` would also print a fraction and the time would no longer be 15
    // characters long.
    auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    return fmt::format("{}-{}-{}-{}", date::format("%Y%m%d-%H%M%S", seconds), agent_id, uuid.hyphenated(),
        util::text::lossy_utf8(config.filename().native()));
}

std::optional<BackupNameParts> parse_backup_name(std::string_view name)
{
    if (name.size() < time_length)
        return std::nullopt;
    auto seconds = parse_time(name.substr(0, time_length));
    if (!seconds || name.size() == time_length || name[time_length] != '-')
        return std::nullopt;
    auto rest = name.substr(time_length + 1);
    auto hyphen = rest.find('-');
    if (hyphen == std::string_view::npos)
        return std::nullopt;
    auto agent = rest.substr(0, hyphen);
    // An older name can look as if it had an agent part, since the first 8 digits of its UUID may
    // pass as one. What follows is then too little of a UUID to match, so the name falls through
    // to the file form.
    if (is_agent_part(agent) && file_after_uuid(rest.substr(hyphen + 1)))
        return BackupNameParts { *seconds, fmt::format("agent:{}", agent) };
    if (auto file = file_after_uuid(rest))
        return BackupNameParts { *seconds, fmt::format("file:{}", *file) };
    return std::nullopt;
}

} // namespace quv::core
