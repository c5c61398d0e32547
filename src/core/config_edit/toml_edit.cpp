/*
 * Adds and removes `map.name` tables in TOML text, working on statement positions from `scan_toml`
 * rather than on a parsed tree. `Sections` ties each statement to the header it stands under,
 * which tells apart the ways a table can be written: as sections, as pairs, or as a member of an
 * inline table. Adding finds one insertion point and splices once. Removing works in rounds: it
 * cuts the definition furthest down, then scans the new text again, because the old offsets no
 * longer hold.
 */
#include "core/config_edit/toml_edit.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "core/config_edit/member_list.h"
#include "core/config_edit/text_layout.h"
#include "core/config_edit/toml_scan.h"

namespace quv::core::config_edit {

namespace {

// Marks statements above the first header. As the largest `size_t` it cannot equal a statement
// index.
constexpr std::size_t root = static_cast<std::size_t>(-1);

// The statements of a document and the section each belongs to.
class Sections {
public:
    static Result<Sections> read(std::string_view text)
    {
        Sections sections(text, QUV_TRY(scan_toml(text)));
        auto owner = root;
        // A header becomes the owner from itself onward, so `section_end` finds a line even for a
        // header without pairs. `m_owner` stays parallel to `m_statements`.
        for (std::size_t i = 0; i < sections.m_statements.size(); ++i) {
            if (sections.m_statements[i].kind != TomlStatement::Kind::pair)
                owner = i;
            sections.m_owner.push_back(owner);
        }
        return sections;
    }

    const std::vector<TomlStatement>& statements() const { return m_statements; }
    std::size_t owner(std::size_t statement) const { return m_owner[statement]; }

    // The path of the section a statement belongs to (empty for the root).
    const std::vector<std::string>& section_path(std::size_t statement) const
    {
        // The method returns a reference, so the empty path needs storage that outlives the call.
        static const std::vector<std::string> none;
        auto header = m_owner[statement];
        return header == root ? none : m_statements[header].path;
    }

    // Past the last line of the section's own statements: comments and blank
    // lines after them belong to whatever follows.
    std::size_t section_end(std::size_t header) const
    {
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < m_statements.size(); ++i) {
            if (m_owner[i] == header)
                last = i;
        }
        // Zero, the start of the text, is the answer for a root without statements.
        return last ? m_statements[*last].line_end : 0;
    }

    // The root pair `map = { ... }`, when the map is written inline.
    std::optional<std::size_t> inline_map(std::string_view map) const
    {
        for (std::size_t i = 0; i < m_statements.size(); ++i) {
            const auto& statement = m_statements[i];
            // A pair such as `map = 5` matches too, so callers must check `inline_table` before
            // they use the members.
            if (m_owner[i] == root && statement.kind == TomlStatement::Kind::pair
                && statement.path.size() == 1 && statement.path.front() == map)
                return i;
        }
        return std::nullopt;
    }

    // Whether the statement defines something inside `map`.
    bool touches(std::size_t i, std::string_view map) const
    {
        const auto& statement = m_statements[i];
        // A pair under a header does not count, since its header already does: `[servers.a]` with
        // three pairs touches `servers` once. `remove_site` relies on this when it compares the
        // count with one.
        if (statement.kind != TomlStatement::Kind::pair || m_owner[i] == root)
            return !statement.path.empty() && statement.path.front() == map;
        return false;
    }

private:
    Sections(std::string_view text, std::vector<TomlStatement> statements)
        : m_text(text)
        , m_statements(std::move(statements))
    {
    }

    std::string_view m_text;
    std::vector<TomlStatement> m_statements;
    std::vector<std::size_t> m_owner;
};

bool ends_line(std::string_view text, std::size_t end)
{
    return end > 0 && text[end - 1] == '\n';
}

// Lines [begin, end) go; so does the empty line that separated a section
// from what precedes it (or follows it, at the top of the file), and, when the removed lines ended the text
// without a line break, the line break before them.
Splice line_removal(std::string_view text, std::size_t begin, std::size_t end, bool section)
{
    auto empty_line = [](std::string_view line) { return line == "\n" || line == "\r\n"; };
    if (section && begin > 0) {
        auto previous = line_start(text, begin - 1);
        if (empty_line(text.substr(previous, begin - previous)))
            begin = previous;
    } else if (section && end < text.size()) {
        // A section that opened the file takes the empty line after it.
        auto next = line_end(text, end);
        if (empty_line(text.substr(end, next - end)))
            end = next;
    }
    // Mirrors the unterminated case of `add_toml_table`. In `a = 1\n\n[m.x]\nk = 1` the empty line
    // goes with the section, then the break after `a = 1`, which leaves `a = 1` without a line
    // break.
    if (end == text.size() && !ends_line(text, end) && begin > 0) {
        --begin;
        if (begin > 0 && text[begin - 1] == '\r')
            --begin;
    }
    return { begin, end, {} };
}

// One place that defines the table or a part of it. `statement` indexes the scanned statements,
// `member` matters for `inline_member` alone, and `position` orders the sites within the text. A
// site is valid just for the text it was found in.
struct Site {
    enum class Kind { section, lines, inline_member };
    Kind kind;
    std::size_t statement;
    std::size_t member { 0 };
    std::size_t position { 0 };
};

std::vector<Site> sites_of(const Sections& sections, std::string_view map, std::string_view name)
{
    std::vector<Site> sites;
    const auto& statements = sections.statements();
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const auto& statement = statements[i];
        const auto& path = statement.path;
        if (statement.kind != TomlStatement::Kind::pair) {
            // `[map.name.env]` matches as well as `[map.name]`, so nested tables are sites of
            // their own.
            if (path.size() >= 2 && path[0] == map && path[1] == name)
                sites.push_back({ Site::Kind::section, i, 0, statement.line_begin });
            continue;
        }
        const auto& section = sections.section_path(i);
        // Pairs in the root spell out the whole path, as in `map.name.key = 1` or `map.name = {}`.
        if (section.empty() && path.size() >= 2 && path[0] == map && path[1] == name)
            sites.push_back({ Site::Kind::lines, i, 0, statement.line_begin });
        // Under `[map]` the key is relative to the header, as in `name.key = 1` or `name = {}`.
        if (section.size() == 1 && section[0] == map && path[0] == name)
            sites.push_back({ Site::Kind::lines, i, 0, statement.line_begin });
        if (section.empty() && path.size() == 1 && path[0] == map
            && statement.pair.front().value.front().inline_table) {
            const auto& members = statement.pair.front().value.front().members;
            for (std::size_t m = 0; m < members.size(); ++m) {
                // Comparing the first part of the key also catches dotted members such as
                // `name.key = 1`.
                if (members[m].key.front() == name)
                    sites.push_back({ Site::Kind::inline_member, i, m, members[m].key_begin });
            }
        }
    }
    return sites;
}

Splice remove_site(std::string_view text, const Sections& sections, const Site& site, std::string_view map,
    std::size_t touching)
{
    const auto& statement = sections.statements()[site.statement];
    if (site.kind == Site::Kind::inline_member) {
        const auto& value = statement.pair.front().value.front();
        auto splices = plan_removal(text, value.member_list(), site.member, ListSyntax::toml_inline);
        return splices.front();
    }
    bool section = site.kind == Site::Kind::section;
    auto end = section ? sections.section_end(site.statement) : statement.line_end;
    // Cutting the map's one remaining definition would make the map itself vanish, so `[map]` or
    // `map = {}` takes its place. A pair under `[map]` needs no such care, because the header
    // stays.
    bool last_definition = touching == 1 && (section || sections.section_path(site.statement).empty());
    if (last_definition) {
        std::string keep
            = section ? fmt::format("[{}]", toml_key(map)) : fmt::format("{} = {{}}", toml_key(map));
        // The replaced range includes its line break if it had one, so the replacement must bring
        // one as well.
        if (ends_line(text, end))
            keep += line_ending_of(text);
        return { statement.line_begin, end, std::move(keep) };
    }
    return line_removal(text, statement.line_begin, end, section);
}

} // namespace

Result<std::string> add_toml_table(
    std::string_view text, std::string_view map, std::string_view name, const TomlMembers& members)
{
    auto sections = QUV_TRY(Sections::read(text));
    const auto& statements = sections.statements();
    if (auto index = sections.inline_map(map)) {
        const auto& value = statements[*index].pair.front().value.front();
        if (!value.inline_table)
            return fail(fmt::format("`{}` is not a table", map));
        std::vector<std::string> parts;
        // `rendered` is inserted as it stands, so it must already be TOML; the key goes through
        // `toml_key`.
        for (const auto& [key, rendered] : members)
            parts.push_back(fmt::format("{} = {}", toml_key(key), rendered));
        auto member = fmt::format("{} = {{ {} }}", toml_key(name), fmt::join(parts, ", "));
        // The member has the same one-line form in whatever layout the planner picks, so the
        // callback ignores its arguments and the unit is empty.
        auto splices = plan_append(text, value.member_list(), ListSyntax::toml_inline, {},
            [&](MemberLayout, std::string_view, std::string_view) { return member; });
        return apply_splices(text, std::move(splices));
    }
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (!sections.touches(i, map))
            continue;
        // For a root pair the place is the end of the root's statements, not of the pair's own
        // line: a header put between root pairs would draw the later ones into its section.
        auto header = statements[i].kind == TomlStatement::Kind::pair ? root : i;
        at = std::max(at.value_or(0), sections.section_end(header));
    }
    // A map the text does not mention yet gets its table at the end.
    auto position = at.value_or(text.size());
    auto eol = line_ending_of(text);
    std::string block;
    // When the last line has no line break, the block supplies one before itself and leaves out
    // its own final one, so the new text is unterminated like the old. Otherwise adding `m.x` with
    // `k = 1` to `a = 1\n` gives `a = 1\n\n[m.x]\nk = 1\n`.
    bool unterminated = position == text.size() && !text.empty() && !ends_line(text, position);
    if (unterminated)
        block += eol;
    if (position > 0)
        block += eol;
    block += fmt::format("[{}.{}]", toml_key(map), toml_key(name));
    for (const auto& [key, rendered] : members)
        block += fmt::format("{}{} = {}", eol, toml_key(key), rendered);
    if (!unterminated)
        block += eol;
    return apply_splices(text, { { position, position, std::move(block) } });
}

Result<std::string> remove_toml_table(std::string_view text, std::string_view map, std::string_view name)
{
    std::string current(text);
    bool removed = false;
    while (true) {
        auto sections = QUV_TRY(Sections::read(current));
        auto sites = sites_of(sections, map, name);
        if (sites.empty())
            break;
        // With `[m.a]` followed by `[m.a.env]`, the nested section goes first, while two
        // statements touch `m`. The next round counts one and turns `[m.a]` into `[m]`, which is
        // no longer a site, so the loop ends.
        auto last = std::max_element(
            sites.begin(), sites.end(), [](const Site& a, const Site& b) { return a.position < b.position; });
        std::size_t touching = 0;
        for (std::size_t i = 0; i < sections.statements().size(); ++i)
            touching += sections.touches(i, map) ? 1 : 0;
        // `sections` and `sites` describe the text being replaced here and must not be used after
        // this line; the next round scans afresh.
        current = apply_splices(current, { remove_site(current, sections, *last, map, touching) });
        removed = true;
    }
    if (!removed)
        return fail(fmt::format("no table `{}.{}`", map, name));
    return current;
}

Result<std::string> remove_toml_map(std::string_view text, std::string_view map)
{
    std::string current(text);
    while (true) {
        auto sections = QUV_TRY(Sections::read(current));
        const auto& statements = sections.statements();
        std::optional<std::size_t> last;
        for (std::size_t i = 0; i < statements.size(); ++i) {
            if (sections.touches(i, map))
                last = i;
        }
        // A map that is absent is no error: the text comes back unchanged. Unlike
        // `remove_toml_table`, the loop keeps no empty definition and runs until nothing touches
        // the map.
        if (!last)
            return current;
        const auto& statement = statements[*last];
        bool section = statement.kind != TomlStatement::Kind::pair;
        auto end = section ? sections.section_end(*last) : statement.line_end;
        current = apply_splices(current, { line_removal(current, statement.line_begin, end, section) });
    }
}

} // namespace quv::core::config_edit
