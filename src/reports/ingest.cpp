// The ingest of the task reports the agents append to the inbox.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "core/agents/agent_id.h"
#include "core/files/folder_owner.h"
#include "core/files/open_regular.h"
#include "core/files/write_atomic.h"
#include "reports/normalize.h"
#include "reports/outbox.h"
#include "reports/report_events.h"
#include "reports/reports.h"
#include "util/crypto/uuid.h"
#include "util/json/read.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::reports {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view inbox_suffix = ".jsonl";
// The most one run reads from one file, 8,388,608 bytes. A longer backlog takes several runs, each
// starting at the offset the last one stored.
constexpr std::size_t read_limit = std::size_t(8) << 20;
// For 10 minutes after its last change a file may still be growing, so an unfinished last line is
// left for a later run.
constexpr std::int64_t recent_ms = 600'000;
// A file read to its end must rest for 48 hours before it is moved away.
constexpr std::int64_t idle_ms = 172'800'000;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

struct InboxFile {
    std::string name;
    fs::path path;

    friend auto operator<=>(const InboxFile&, const InboxFile&) = default;
};

std::vector<InboxFile> inbox_files(const fs::path& folder)
{
    std::vector<InboxFile> files;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    // Errors go into the error code instead of being thrown: a missing folder gives an empty list,
    // and a listing that breaks off gives the names found so far.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (name.size() >= 6 && name.ends_with(inbox_suffix) && util::text::is_valid_utf8(name))
            files.push_back({ std::move(name), entries->path() });
    }
    std::ranges::sort(files);
    return files;
}

std::string_view without_suffixes(std::string_view name)
{
    // Repeats until no suffix is left, so "my-agent-42.jsonl.jsonl" becomes "my-agent-42", from
    // which file_agent takes "my-agent".
    while (name.ends_with(inbox_suffix))
        name.remove_suffix(inbox_suffix.size());
    return name;
}

// The agent name a file's name gives: what comes before its last "-".
std::optional<std::string> file_agent(std::string_view name)
{
    auto stem = without_suffixes(name);
    auto dash = stem.rfind('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    return std::string(stem.substr(0, dash));
}

std::int64_t millis_of(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

// Up to `limit` bytes from `offset`, or none when the file cannot be read.
std::optional<std::string> read_from(const fs::path& path, std::uint64_t offset, std::size_t limit)
{
    auto opened = core::open_regular(path);
    if (!opened || !*opened)
        return std::nullopt;
    std::string bytes(limit, '\0');
    std::size_t filled = 0;
    // One pread may return fewer bytes than asked for, so reading goes on until the limit is
    // reached or a count of 0 marks the end of the file.
    while (filled < limit) {
        auto count = ::pread((*opened)->get(), bytes.data() + filled, limit - filled,
            static_cast<off_t>(offset + filled));
        // A signal interrupted the call before it read anything; the same range is asked for
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

bool is_hex_key(std::string_view text)
{
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Notes or forgets that a file's reading stopped inside a line too long to
// take in.
void set_skipping(InboxState& inbox, const std::string& name, bool on)
{
    // The name is erased before it may be added, so it stands in the list at most once. An empty
    // list becomes no list, which keeps the key out of the written state.
    std::vector<std::string> list = inbox.skipping.value_or(std::vector<std::string> {});
    std::erase(list, name);
    if (on) {
        list.push_back(name);
        std::ranges::sort(list);
    }
    inbox.skipping = list.empty() ? std::nullopt : std::optional(std::move(list));
}

// One run over the inbox; the store's files are read before and written
// after it.
class Run {
public:
    // The index, the settings and the entries are held by reference and must outlive the run. New
    // reports are appended to the caller's own vector.
    Run(const SkillIndex& index, std::int64_t now, std::string key, const Settings& settings, bool measuring,
        std::vector<Entry>& entries)
        : m_index(index)
        , m_now(now)
        , m_key(std::move(key))
        , m_settings(settings)
        , m_measuring(measuring)
        , m_entries(entries)
    {
        for (const auto& entry : entries)
            m_known.insert(entry.report.facts().id);
    }

    // Takes in what is new in one file; answers whether the file is read
    // to its end. A file that cannot be read keeps its offset.
    std::optional<bool> take_in(const InboxFile& file, InboxState& inbox, bool& changed)
    {
        struct stat status { };
        if (::stat(file.path.c_str(), &status) != 0)
            return std::nullopt;
        auto size = static_cast<std::uint64_t>(status.st_size);
        auto stored = inbox.offsets.find(file.name);
        std::uint64_t start = stored == inbox.offsets.end() ? 0 : stored->second;
        bool skipping = is_skipping(inbox, file.name);
        if (start > size) {
            // Replaced or cut: read again from its start.
            start = 0;
            skipping = false;
        }
        if (size <= start)
            return true;
        std::int64_t modified = millis_of(status.st_mtim);
        // A modification time ahead of the clock counts as recent too, so that a half-written line
        // is not taken early.
        bool recent = modified > m_now || m_now - modified < recent_ms;
        auto bytes = read_from(file.path, start, read_limit);
        if (!bytes)
            return std::nullopt;
        std::string_view chunk = *bytes;
        // When the chunk reaches the size seen above and the file has rested, its last line counts
        // as finished even without a line feed.
        bool whole = start + chunk.size() == size && !recent;
        // Of the four bytes "a\nbc", a rested file gives all four; a recent one gives two and
        // leaves "bc" for a later run.
        std::size_t taken = whole ? chunk.size() : chunk.rfind('\n') + 1; // npos + 1 is 0
        std::size_t skip = 0;
        bool full = chunk.size() == read_limit;
        if (skipping) {
            // The rest of a line too long to take in, up to its line feed.
            auto feed = chunk.substr(0, taken).find('\n');
            // The long line ends in this chunk, and normal reading resumes right behind its line
            // feed.
            if (feed != std::string_view::npos) {
                skip = feed + 1;
                skipping = false;
            } else if (whole) {
                // A rested file ended inside the long line, so nothing of it is left to pass over.
                skip = taken;
                skipping = false;
            } else if (full) {
                // Still no line feed in a full chunk: all of it is passed over and the mark stays
                // for the next run. A chunk that is not full leaves the offset where it is.
                skip = taken = chunk.size();
            }
        } else if (taken == 0 && full) {
            // A line of more than 8 MiB: counted once and passed over.
            ++m_stats.invalid;
            // The offset has to move past the chunk, or each run would read the same bytes again
            // and never reach the lines behind them.
            skip = taken = chunk.size();
            skipping = true;
        }
        auto agent = file_agent(file.name);
        auto lines = chunk.substr(skip, taken - skip);
        reserve_for_lines(m_entries, lines);
        m_known.reserve(m_entries.capacity());
        while (!lines.empty()) {
            auto feed = lines.find('\n');
            handle_line(file.name, agent, lines.substr(0, feed));
            // The last line may lack a line feed; then everything left has been handled and the
            // loop ends.
            lines.remove_prefix(feed == std::string_view::npos ? lines.size() : feed + 1);
        }
        // The offset covers the passed-over bytes as well as the handled lines, and is set only in
        // memory here; the caller saves it.
        inbox.offsets.insert_or_assign(file.name, start + taken);
        set_skipping(inbox, file.name, skipping);
        changed = true;
        // The file may have grown since its size was taken, so the bytes read can go beyond that
        // size.
        return start + taken >= size;
    }

    const IngestStats& stats() const { return m_stats; }
    std::span<const IngestedReport> added() const { return m_added; }

private:
    static bool is_skipping(const InboxState& inbox, const std::string& name)
    {
        return inbox.skipping && std::ranges::find(*inbox.skipping, name) != inbox.skipping->end();
    }

    void handle_line(const std::string& file_name, const std::optional<std::string>& file_agent, std::string_view raw)
    {
        std::string decoded = util::text::lossy_utf8(raw);
        std::string_view text = decoded;
        while (text.starts_with(byte_order_mark))
            text.remove_prefix(byte_order_mark.size());
        text = util::text::trim(text);
        if (text.empty())
            return;
        // Measured after decoding and trimming, so surrounding white space does not count towards
        // the limit.
        if (text.size() > max_line_bytes) {
            ++m_stats.invalid;
            return;
        }
        // The id is made from the file name, a zero byte and the trimmed text. The same line in
        // the same file therefore gets the same id whenever it is read again, while the same text
        // in another file gets a different one. The zero byte keeps "a" with "bc" apart from "ab"
        // with "c".
        std::string message = file_name;
        message += '\0';
        message += text;
        std::string report_id = sign(m_key, message).substr(0, 32);
        simdjson::padded_string padded(text);
        auto line = util::json::read_padded<nlohmann::json>(m_parser, padded);
        if (!line || !line->is_object() || !valid_outcome(*line)) {
            ++m_stats.invalid;
            return;
        }
        std::string agent = agent_of(*line, file_agent);
        // Comes before the duplicate check, so a line of a switched-off agent counts as ignored
        // and its id is not remembered.
        if (!collects(agent)) {
            ++m_stats.ignored;
            return;
        }
        // The insert both tests and remembers the id, so a line repeated within this run is a
        // duplicate as well.
        if (!m_known.insert(report_id).second) {
            ++m_stats.duplicate;
            return;
        }
        Entry entry;
        // Our own writer's text of an object always reads back.
        entry.report = QUV_MUST(Report::adopt_text(normalized_text(*line, report_id, agent, m_now, m_index)));
        if (m_measuring) {
            // Stands in for a missing key, so that skills() gets a null value to read instead of a
            // dangling iterator.
            static const nlohmann::json none;
            auto list = [&](const char* key) {
                auto found = line->find(key);
                return skills(found == line->end() ? none : *found, agent, m_index);
            };
            m_added.push_back({ nlohmann::json::parse(entry.report.text()), agent, list("installed_skills"),
                list("skill_errors") });
        }
        entry.status = agent == "other" ? EntryStatus::local : EntryStatus::pending;
        entry.received_at = m_now;
        m_entries.push_back(std::move(entry));
        ++m_stats.added;
    }

    // What the line says wins over the file name, given either as a string or as an object with a
    // string "name". A value such as "agent": 5 leaves the file's name in force, and a name
    // without a known id ends up as "other".
    static std::string agent_of(const nlohmann::json& line, const std::optional<std::string>& file_agent)
    {
        std::optional<std::string> name = file_agent;
        if (auto agent = line.find("agent"); agent != line.end()) {
            if (agent->is_string()) {
                name = agent->get<std::string>();
            } else if (agent->is_object()) {
                if (auto inner = agent->find("name"); inner != agent->end() && inner->is_string())
                    name = inner->get<std::string>();
            }
        }
        auto id = name ? core::agent_id(*name) : std::nullopt;
        return std::string(id.value_or("other"));
    }

    bool collects(std::string_view agent) const
    {
        if (m_settings.collect == false)
            return false;
        // The switched-off names go through agent_id as well, so both sides compare as ids. A name
        // without an id gives no value, which equals no agent.
        return std::ranges::none_of(
            m_settings.off_agents, [&](const std::string& off) { return core::agent_id(off) == agent; });
    }

    const SkillIndex& m_index;
    std::int64_t m_now;
    std::string m_key;
    const Settings& m_settings;
    bool m_measuring;
    std::vector<Entry>& m_entries;
    // Ids of the outbox's entries and of those added in this run.
    std::unordered_set<std::string> m_known;
    // Filled only while measuring; otherwise it stays empty.
    std::vector<IngestedReport> m_added;
    IngestStats m_stats;
    // One parser for every line, so that its buffers are made once a run.
    simdjson::ondemand::parser m_parser;

};

} // namespace

// The outbox is saved before the offsets. If the run stops between the two, the next one reads the
// same lines again and finds their ids in the outbox; in the other order those lines would be
// lost.
Result<IngestStats> Reports::queue_task_reports(const SkillIndex& index, std::int64_t now) const
{
    auto files = inbox_files(inbox_dir());
    if (files.empty())
        return IngestStats {};
    auto inbox = inbox_state();
    auto settings = this->settings();

    std::string key(util::text::trim(read_state_file("report-ids.key")));
    // A missing or malformed key is replaced by two UUIDs of 32 digits each, 64 in all. It is
    // written before it signs anything, and a failed write ends the run, because ids made with an
    // unsaved key could not be recognised later.
    if (!is_hex_key(key)) {
        auto first = QUV_TRY(util::crypto::Uuid::generate_v4());
        auto second = QUV_TRY(util::crypto::Uuid::generate_v4());
        key = first.simple() + second.simple();
        QUV_TRY(core::write_atomic(m_state / "report-ids.key", key));
    }

    auto entries = outbox();
    bool measuring = measurement_state().enabled;
    Run run(index, now, key, settings, measuring, entries);
    bool changed = false;
    std::vector<InboxFile> to_move;
    for (const auto& file : files) {
        auto to_end = run.take_in(file, inbox, changed);
        if (!to_end || !*to_end)
            continue;
        // Asked again after reading, since a line may have been appended meanwhile; the newer time
        // then keeps the file in the inbox.
        struct stat status { };
        if (::stat(file.path.c_str(), &status) != 0)
            continue;
        std::int64_t modified = millis_of(status.st_mtim);
        if (modified <= now && now - modified >= idle_ms)
            to_move.push_back(file);
    }

    const auto& stats = run.stats();
    if (stats.added > 0) {
        if (measuring) {
            // The state is read afresh just before it is changed and saved, and left alone if
            // measuring has been turned off by then.
            auto state = measurement_state();
            if (state.enabled) {
                queue_report_events(state, run.added(), index);
                QUV_TRY(save_measurement_state(std::move(state)));
            }
        }
        // Moves the entries away, so no file may be taken in after this point: the run still
        // refers to the vector.
        QUV_TRY(save_outbox(std::move(entries), now));
    }

    if (!to_move.empty()) {
        auto processed = m_inbox_root / "processed";
        // Without the folder nothing is moved; the files and their offsets stay for a later run.
        bool made = core::make_folders(processed).has_value();
        for (const auto& file : made ? to_move : std::vector<InboxFile> {}) {
            auto target = processed / file.name;
            struct stat existing { };
            // rename would replace a file of the same name. With now at 1700, a second "x-1.jsonl"
            // becomes "x-1-1700.jsonl". lstat also notices a link whose target is gone.
            if (::lstat(target.c_str(), &existing) == 0)
                target = processed / fmt::format("{}-{}.jsonl", without_suffixes(file.name), now);
            if (::rename(file.path.c_str(), target.c_str()) != 0)
                continue;
            // The offset goes with the file, so a new file of the same name is read from its first
            // byte.
            inbox.offsets.erase(file.name);
            set_skipping(inbox, file.name, false);
            changed = true;
        }
    }

    bool counted = stats.added > 0 || stats.duplicate > 0 || stats.invalid > 0 || stats.ignored > 0;
    if (changed || stats.duplicate > 0 || stats.invalid > 0 || stats.ignored > 0) {
        // This total grows over all runs, while last_ingest holds the counts of one run and keeps
        // its old value when a run met no line to count.
        inbox.invalid += stats.invalid;
        if (counted)
            inbox.last_ingest = stats;
        QUV_TRY(save_inbox_state(inbox));
    }
    return stats;
}

} // namespace quv::reports
