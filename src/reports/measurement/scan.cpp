/*
 * Lists the catalog items that agents hold on this machine by looking at their skills folders and
 * MCP configuration files. Claiming comes first and fills two maps from a path to its owner.
 * Reading those paths turns folder and server names into references marked `via_found`, and the
 * install records then replace such findings with `via_app`. The steps share one scanner and build
 * on each other: matching needs the server names that the configuration pass collected. Names
 * without a catalog reference are passed over, and a failed read puts the owning agent in
 * `incomplete`.
 */
#include "reports/measurement/scan.h"

#include <array>
#include <cerrno>
#include <map>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "core/agents/agent_id.h"
#include "core/agents/agents.h"
#include "core/config_edit/json_document.h"
#include "core/config_edit/toml_document.h"
#include "core/files/open_regular.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::reports::measurement::inventory {
namespace {

namespace fs = std::filesystem;

struct FolderClaim {
    std::string_view agent;
    std::string_view folder;
};

// Skills folders of further agents below each root.
constexpr std::array<FolderClaim, 20> skills_folders = { {
    { "claude", ".claude/skills" },
    { "codex", ".agents/skills" },
    { "grok", ".grok/skills" },
    { "qwen", ".qwen/skills" },
    { "goose", ".goose/skills" },
    { "vibe", ".vibe/skills" },
    { "crush", ".crush/skills" },
    { "hermes", ".hermes/skills" },
    { "rovo", ".rovodev/skills" },
    { "qoder", ".qoder/skills" },
    { "trae", ".trae/skills" },
    { "minimax", ".minimax/skills" },
    { "kiro", ".kiro/skills" },
    { "junie", ".junie/skills" },
    { "augment", ".augment/skills" },
    { "codebuddy", ".codebuddy/skills" },
    { "blackbox", ".blackbox/skills" },
    { "devin", ".devin/skills" },
    { "openhands", ".openhands/skills" },
    { "openclaw", "skills" },
} };

// `format` picks the reader in `server_names`: "opencode" reads the "mcp" object, while "json" and
// "cursor" both read "mcpServers".
struct ConfigClaim {
    std::string_view file;
    std::string_view agent;
    std::string_view format;
};

// MCP configuration files below each root.
constexpr std::array<ConfigClaim, 5> config_files = { {
    { ".mcp.json", "claude", "json" },
    { "opencode.json", "opencode", "opencode" },
    { "opencode.jsonc", "opencode", "opencode" },
    { ".cursor/mcp.json", "cursor", "cursor" },
    { ".gemini/settings.json", "gemini", "json" },
} };

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

struct ConfigOwner {
    std::string agent;
    std::string format;
};

// The path without empty and "." components, so that one folder spelt two
// ways is one key.
fs::path normal(const fs::path& path)
{
    // Purely textual: ".." and symbolic links stay as they are, since dropping ".." could change
    // which folder is meant. "/srv/./x/" becomes "/srv/x", the trailing slash being an empty last
    // component.
    fs::path out;
    for (const auto& part : path) {
        if (!part.empty() && part != ".")
            out /= part;
    }
    if (path.has_root_directory() && out.empty())
        return path.root_path();
    return out;
}

enum class Look {
    absent, // missing, or a component on the way is no folder
    regular,
    other,
    failed,
};

// Follows symbolic links, so a link to a regular file counts as regular and a dangling one as
// absent. Callers rely on the difference between absent and failed: the first is an ordinary
// result, the second makes an agent incomplete.
Look look_at(const fs::path& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Look::absent : Look::failed;
    return S_ISREG(status.st_mode) ? Look::regular : Look::other;
}

// The working state of one scan. The catalog references and the live catalog are borrowed and must
// outlive it.
class Scanner {
public:
    Scanner(const CatalogRefs& refs, const live_catalog::LiveCatalog* live)
        : m_refs(refs)
        , m_live(live)
    {
    }

    void claim(const core::Machine& machine, std::span<const fs::path> projects)
    {
        // Among the agents' own paths the last claim wins, and `claim_root` below never replaces
        // one. A folder named both by `skills` and by `root / "skills"` is one key and is read
        // once.
        for (const auto& agent : core::agents(machine)) {
            std::string id(core::agent_id(agent.id).value_or("codex"));
            m_skills.insert_or_assign(normal(agent.skills), id);
            m_skills.insert_or_assign(normal(agent.root / "skills"), id);
            m_configs.insert_or_assign(normal(agent.config), ConfigOwner { id, agent.format });
        }
        claim_root(machine.home());
        for (const auto& project : projects)
            claim_root(project);
    }

    void read_skills_folders()
    {
        // Folders come in path order, not in the order they were claimed; when two hold the same
        // item, the earlier path gives the agent.
        for (const auto& [folder, agent] : m_skills)
            read_skills_folder(folder, agent);
    }

    void read_configs()
    {
        for (const auto& [path, owner] : m_configs) {
            auto names = server_names(path, owner.format);
            if (!names) {
                m_snapshot.incomplete.insert(owner.agent);
                continue;
            }
            for (const auto& name : *names) {
                note_found("mcp", name, owner.agent);
                // Kept whether or not the name has a reference, in the file's own spelling, for
                // `present` to look up a record's path and key.
                m_servers.emplace(path, name);
            }
        }
    }

    void match_records(std::span<const core::Installed> records)
    {
        for (const auto& record : records) {
            // A record counts only while its item is still found on disk; this check comes first
            // because records can outlast what they installed.
            auto agent = core::agent_id(record.agent_id);
            if (!agent || !present(record, *agent))
                continue;
            auto reference = m_refs.item_ref(record.item_id, m_live);
            if (!reference)
                continue;
            // A skill's folder name may have led to another item than the one the record names. If
            // the folder "foo" gave "k:foo" but the record's item is "p:bar", "k:foo" is taken out
            // and "p:bar" put in. Names that are not UTF-8 were skipped by the folder pass, so
            // they left nothing to take out.
            auto folder_name = last_component(record.path);
            if (folder_name && util::text::is_valid_utf8(*folder_name)) {
                auto by_name = m_refs.name_ref(record.type, *folder_name);
                if (by_name && *by_name != *reference)
                    m_snapshot.found.erase(*by_name);
            }
            // A record outranks a finding, so it replaces the agent as well as the origin; of two
            // records with one reference the last stays.
            m_snapshot.found.insert_or_assign(
                std::move(*reference), Presence { std::string(*agent), std::string(via_app) });
        }
    }

    Snapshot take() { return std::move(m_snapshot); }

private:
    void claim_root(const fs::path& root)
    {
        // An earlier claim on the same path stays, which ranks the agents' own settings before the
        // home tables and those before the projects.
        for (const auto& [agent, folder] : skills_folders)
            m_skills.try_emplace(normal(root / folder), agent);
        for (const auto& [file, agent, format] : config_files)
            m_configs.try_emplace(normal(root / file), ConfigOwner { std::string(agent), std::string(format) });
    }

    void note_found(std::string_view kind, std::string_view name, const std::string& agent)
    {
        // The first finding of an item stays; the same item met again in a later folder or file
        // changes nothing.
        auto reference = m_refs.name_ref(kind, name);
        if (reference && !m_snapshot.found.contains(*reference))
            m_snapshot.found.emplace(std::move(*reference), Presence { agent, std::string(via_found) });
    }

    void read_skills_folder(const fs::path& folder, const std::string& agent)
    {
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        // A folder that does not exist simply holds nothing and leaves the agent complete; other
        // errors, such as a denied permission, do not.
        if (error) {
            if (error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
                m_snapshot.incomplete.insert(agent);
            return;
        }
        // Collected first and noted at the end, so that a listing which breaks off halfway adds
        // nothing from this folder.
        std::vector<std::string> names;
        // A failed increment can leave the iterator equal to the end, which ends the loop like a
        // finished listing; `error` is therefore checked again behind the loop.
        for (; entries != fs::directory_iterator(); entries.increment(error)) {
            if (error)
                break;
            std::string name = entries->path().filename().string();
            if (!util::text::is_valid_utf8(name))
                continue;
            // The name tables of `CatalogRefs` are keyed in ASCII lower case, and the two names
            // skipped below are thus skipped in any ASCII spelling.
            name = util::text::to_ascii_lower(name);
            if (name == "quv-find" || name == "quv-report")
                continue;
            // A plain file among the entries gives "not a directory" here, so it is absent and
            // ignored like a folder without SKILL.md.
            Look skill = look_at(entries->path() / "SKILL.md");
            if (skill == Look::failed) {
                // The value matters only as an error: it sends this case through the same check as
                // a listing that failed.
                error = std::make_error_code(std::errc::io_error);
                break;
            }
            if (skill == Look::regular)
                names.push_back(std::move(name));
        }
        if (error) {
            m_snapshot.incomplete.insert(agent);
            return;
        }
        for (const auto& name : names)
            note_found("skill", name, agent);
    }

    // The server names of one configuration file; none when the file could
    // not be read or understood, which makes its agent incomplete.
    static std::optional<std::vector<std::string>> server_names(const fs::path& path, std::string_view format)
    {
        using Names = std::vector<std::string>;
        auto opened = core::open_regular(path);
        if (!opened) {
            // A file below something that is no folder does not exist.
            if (look_at(path) == Look::absent)
                return Names {};
            return std::nullopt;
        }
        // No file to read means no servers, which is a complete answer and not a failure.
        if (!*opened)
            return Names {};
        auto bytes = core::read_whole(**opened, path, config_size_limit);
        if (!bytes || !util::text::is_valid_utf8(*bytes))
            return std::nullopt;
        // A view into `bytes`, which ends with this function; the readers below return copies of
        // the names.
        std::string_view text = *bytes;
        while (text.starts_with(byte_order_mark))
            text.remove_prefix(byte_order_mark.size());
        // A file of nothing but white space is taken as one without servers; handed to the JSON
        // reader it would make the agent incomplete.
        text = util::text::trim(text);
        if (text.empty())
            return Names {};
        return format == "toml" ? toml_names(text) : json_names(text, format == "opencode");
    }

    static std::optional<std::vector<std::string>> toml_names(std::string_view text)
    {
        auto document = core::config_edit::parse_toml(text);
        if (!document)
            return std::nullopt;
        const toml::node* servers = document->get("mcp_servers");
        if (!servers)
            return std::vector<std::string> {};
        // A missing "mcp_servers" is an empty list, but one that is no table was not understood,
        // so the agent must not pass as complete.
        const toml::table* table = servers->as_table();
        if (!table)
            return std::nullopt;
        std::vector<std::string> names;
        for (const auto& [key, value] : *table)
            names.emplace_back(key.str());
        return names;
    }

    static std::optional<std::vector<std::string>> json_names(std::string_view text, bool opencode)
    {
        using core::config_edit::JsonNode;
        // Comments are accepted for every JSON file here, not just for the one ending in .jsonc.
        auto document = core::config_edit::JsonDocument::parse(text, core::config_edit::JsonDialect::with_comments);
        if (!document || document->root().kind != JsonNode::Kind::object)
            return std::nullopt;
        const JsonNode& root = document->root();
        auto member = root.find_member(opencode ? "mcp" : "mcpServers");
        if (!member)
            return std::vector<std::string> {};
        const JsonNode& servers = root.member_value(*member);
        if (servers.kind != JsonNode::Kind::object)
            return std::nullopt;
        std::vector<std::string> names;
        // Keeps each name once, since a nested name may repeat an outer one.
        auto add = [&names](const std::string& name) {
            if (std::ranges::find(names, name) == names.end())
                names.push_back(name);
        };
        for (const auto& entry : servers.members) {
            // For opencode a member called "servers" is a group and not a server: {"a": {},
            // "servers": {"b": {}}} gives "a" and "b". In the other formats "servers" is a name
            // like any other.
            if (!opencode || entry.key != "servers") {
                add(entry.key);
                continue;
            }
            const JsonNode& inner = entry.value.front();
            if (inner.kind == JsonNode::Kind::object) {
                for (const auto& nested : inner.members)
                    add(nested.key);
            }
        }
        return names;
    }

    bool present(const core::Installed& record, std::string_view agent)
    {
        // The path goes through `normal` as the claimed ones did, or the keys would not meet. A
        // record without a key, or in a file no claim covers, is not present.
        if (record.type == "mcp")
            return record.key && m_servers.contains({ normal(record.path), *record.key });
        // Looks at the recorded path itself, so a skill outside the claimed folders is still
        // recognised.
        switch (look_at(fs::path(record.path) / "SKILL.md")) {
        case Look::regular:
            return true;
        case Look::failed:
            m_snapshot.incomplete.emplace(agent);
            return false;
        default:
            return false;
        }
    }

    const CatalogRefs& m_refs;
    const live_catalog::LiveCatalog* m_live;
    std::map<fs::path, std::string> m_skills;
    std::map<fs::path, ConfigOwner> m_configs;
    // Configuration path and server name, filled by `read_configs` and read by `present`.
    std::set<std::pair<fs::path, std::string>> m_servers;
    Snapshot m_snapshot;
};

} // namespace

std::optional<std::string> last_component(const fs::path& path)
{
    // A trailing slash leaves an empty file name, so the parent path is used instead. The parent
    // of "/" is "/" itself, which still has no name and gives none.
    fs::path named = path.has_filename() ? path : path.parent_path();
    auto name = named.filename();
    if (name.empty() || name == "..")
        return std::nullopt;
    return name.string();
}

Snapshot scan(const core::Machine& machine, std::span<const fs::path> projects,
    std::span<const core::Installed> records, const CatalogRefs& refs, const live_catalog::LiveCatalog* live)
{
    Scanner scanner(refs, live);
    // The order is fixed: claims before reading, and records last, because they look up the
    // servers read and override what was found by name.
    scanner.claim(machine, projects);
    scanner.read_skills_folders();
    scanner.read_configs();
    scanner.match_records(records);
    return scanner.take();
}

} // namespace quv::reports::measurement::inventory
