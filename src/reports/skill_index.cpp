/*
 * Maps installed skill folders to the site slugs of their items, per agent and across agents. One
 * pass over the install records fills both maps, and the lookups read them with the same key
 * forms.
 */
#include "reports/skill_index.h"


#include "core/agents/agent_id.h"
#include "live_catalog/live_catalog.h"
#include "reports/measurement/scan.h"
#include "util/text/unicode.h"
#include "util/text/utf8.h"

namespace quv::reports {
namespace {

std::string agent_key(std::string_view agent, std::string_view folder)
{
    std::string key(agent);
    key += '/';
    key += folder;
    return key;
}

} // namespace

// Null means no such install; a pointer to an empty optional means an install without a slug. The
// folder is not lowered here, so it has to arrive in ASCII lower case.
const std::optional<std::string>* SkillIndex::for_agent(std::string_view agent, std::string_view folder) const
{
    auto entry = by_agent.find(agent_key(agent, folder));
    return entry == by_agent.end() ? nullptr : &entry->second;
}

const std::optional<std::string>* SkillIndex::for_folder(std::string_view folder) const
{
    auto entry = by_folder.find(std::string(folder));
    return entry == by_folder.end() ? nullptr : &entry->second;
}

SkillIndex build_skill_index(std::span<const core::Installed> records, const live_catalog::LiveCatalog* live)
{
    SkillIndex index;
    for (const auto& record : records) {
        if (record.type != "skill")
            continue;
        auto name = measurement::inventory::last_component(record.path);
        if (!name || !util::text::is_valid_utf8(*name))
            continue;
        std::string folder = util::text::to_ascii_lower(*name);
        std::optional<std::string> slug = live ? live->live_slug(record.item_id) : std::nullopt;
        if (slug && !measurement::inventory::valid_reference("k:" + *slug))
            slug.reset();
        if (auto agent = core::agent_id(record.agent_id))
            index.by_agent.insert_or_assign(agent_key(*agent, folder), slug);
        // Indexing creates the entry even without a slug, so the folder is still found. Records
        // giving no slug, x and y for one folder leave x here, while by_agent keeps the last
        // record of each agent.
        auto& by_folder = index.by_folder[folder];
        if (!by_folder)
            by_folder = slug;
    }
    return index;
}

} // namespace quv::reports
