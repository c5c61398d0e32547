#include "core/transactions/folder_made_for.h"

#include "core/agents/agents.h"

namespace quv::core::transactions {

namespace {

// The agent folder the record's path lies in: a configuration file's folder,
// or the folder that holds a skill's skills folder.
std::filesystem::path agent_folder_of(const PendingChange& pending)
{
    std::filesystem::path path(pending.record.path);
    auto folder = path.parent_path();
    return std::holds_alternative<SkillChange>(pending.change) ? folder.parent_path() : folder;
}

} // namespace

std::optional<FolderMadeFor> folder_made_for(
    const Machine& machine, const PendingChange& pending, const std::function<bool(const Machine&)>& usable)
{
    auto folder = agent_folder_of(pending);
    if (!folder.is_absolute() || folder == folder.root_path())
        return std::nullopt;
    for (const auto& value : { folder, folder.parent_path() }) {
        for (auto variable : folder_variables) {
            std::string name(variable);
            if (usable(machine.with_variable(name, value.string())))
                return FolderMadeFor { folder, std::move(name), value.string() };
        }
    }
    return std::nullopt;
}

} // namespace quv::core::transactions
