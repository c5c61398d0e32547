/*
 * Turns an id or address from the page into something the system opens. Links, whether built from
 * an id or handed over whole, pass through one check before they reach the opener. Folders are
 * named by id only, so the page cannot hand over a path, and the folder has to exist. Failures at
 * each stage are answered as text.
 */
#include "shell/commands/link_commands.h"

#include <memory>
#include <system_error>

#include "core/agents/agents.h"
#include "source/link/validate_link.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

namespace {

Answer answer_of(const Status& status)
{
    return status ? Answer::success(nullptr) : Answer::failure_text(status.error());
}

// The fixed site ids are compared first, so they win over a catalog item with the same id; any
// other id is left to the catalog.
Result<std::string> link_for(const LinkTargets& targets, const std::string& id)
{
    if (id == "website")
        return targets.site_url;
    if (id == "website:kutuphane")
        return targets.site_url + "/kutuphane";
    if (id == "website:abonelik")
        return targets.site_url + "/abonelik";
    return targets.item_source(id);
}

Status open_checked_link(platform::Opener& opener, const std::string& link)
{
    auto checked = QUV_TRY(source::validate_link(link));
    // Opens the address as the check returned it, not the text that came in.
    return opener.open_link(checked.href());
}

// "backups" and "app" are settled before the agents are listed, so an agent with one of these ids
// would not be reached.
Result<std::filesystem::path> folder_for(const LinkTargets& targets, const std::string& id)
{
    if (id == "backups")
        return targets.state_folder / "backups";
    if (id == "app")
        return targets.state_folder;
    // Has to stay a named local: the found agent points into this list, and its root is copied out
    // before the list goes.
    auto agents = targets.agents();
    const core::Agent* agent = core::find_agent(agents, id);
    if (agent == nullptr)
        return fail("Ajan bulunamadı.");
    return agent->root;
}

} // namespace

Status bind_link_commands(Dispatcher& dispatcher, LinkTargets targets, platform::Opener& opener)
{
    auto shared = std::make_shared<const LinkTargets>(std::move(targets));
    QUV_TRY(dispatcher.bind("open_source", [shared, &opener](const Arguments& args, CommandContext&) {
        auto link = link_for(*shared, args.text("id"));
        // Wrapping the failure in Status gives both branches of the conditional the same type.
        return answer_of(link ? open_checked_link(opener, *link) : Status(fail(link.error())));
    }));
    QUV_TRY(dispatcher.bind("open_document_link", [&opener](const Arguments& args, CommandContext&) {
        return answer_of(open_checked_link(opener, args.text("url")));
    }));
    QUV_TRY(dispatcher.bind("open_folder", [shared, &opener](const Arguments& args, CommandContext&) {
        auto folder = folder_for(*shared, args.text("id"));
        if (!folder)
            return Answer::failure_text(folder.error());
        std::error_code error;
        // With the error code a missing or unreadable folder gives false and does not throw.
        if (!std::filesystem::is_directory(*folder, error))
            return Answer::failure_text("Klasör henüz oluşturulmamış.");
        return answer_of(opener.open_folder(*folder));
    }));
    return {};
}

} // namespace quv::shell
