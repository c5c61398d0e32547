/*
 * Connects the page's project finder to the folder dialog, the agent check, the project inspection
 * and the lookup. The handlers keep nothing between calls, so folder, agent and needs come in as
 * arguments each time. Exceptions are caught in each handler and become an answer: null for the
 * dialog, an empty lookup for the search, and a failure text for the agent list and the
 * inspection. The inspection also passes the project it saw to the report store.
 */
#include "shell/commands/find_commands.h"

#include "core/files/path_text.h"
#include "find_skill/agents/check.h"
#include "find_skill/inspection/inspection.h"
#include "find_skill/lookup/lookup.h"
#include "find_skill/needs/query.h"
#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

namespace {

// Needs of any other kind are dropped, as the lookup drops unusable ones.
std::vector<find_skill::Need> needs_of(const nlohmann::json& values)
{
    // Each element is written back to text because the reader takes text. One that does not read
    // as a need is skipped and the others keep their order, so [A, broken, B] gives [A, B].
    std::vector<find_skill::Need> needs;
    for (const auto& value : values)
        if (auto need = util::json::read_text<find_skill::Need>(value.dump(), util::json::Positions::hidden))
            needs.push_back(std::move(*need));
    return needs;
}

// Returns a copy, so the records outlive the snapshot they came from. Without a readable snapshot
// the list is empty and the lookup goes on without install records.
std::vector<core::Installed> install_records(const Native& native)
{
    auto snapshot = native.snapshot();
    if (!snapshot)
        return {};
    return snapshot->store().installed;
}

} // namespace

Status bind_find_commands(Dispatcher& dispatcher, std::shared_ptr<const Native> native,
    util::http::Endpoints endpoints, platform::FolderPicker& picker)
{
    // The picker is captured by reference, so it must outlive the bound handler.
    QUV_TRY(dispatcher.bind("find_pick_folder", [&picker](const Arguments&, CommandContext&) {
        try {
            if (auto folder = picker.pick_folder())
                if (auto text = core::path_text(*folder))
                    return Answer::success(*text);
        } catch (...) {
            // A dialog that failed is a dialog without a choice.
        }
        // Null stands for three cases alike: no folder chosen, a path that has no text form, and a
        // dialog that threw.
        return Answer::success(nullptr);
    }));
    QUV_TRY(dispatcher.bind("find_agents", [native](const Arguments&, CommandContext&) {
        try {
            return Answer::success(util::json::to_json(find_skill::agents::availability(native->machine())));
        } catch (...) {
            // A check thread that could not start fails the whole list.
            return Answer::failure_text("agents");
        }
    }));
    QUV_TRY(dispatcher.bind("find_inspect", [native, endpoints](const Arguments& args, CommandContext&) {
        find_skill::InspectRequest request {
            .folder = args.text("folder"),
            .agent = args.optional_text("agent"),
            .resume = args.boolean("resume"),
            .use_skill = args.boolean("useSkill"),
        };
        try {
            auto inspection = find_skill::inspect_project(
                native->machine(), endpoints, request, [&native](const auto& project) {
                    // Only around this call; a broken lock skips the record.
                    if (auto store = native->reports()->lock())
                        (void)(*store)->observe_project(project);
                });
            // An expected failure keeps its own text; only an exception is answered with the fixed
            // project failure text below.
            if (!inspection)
                return Answer::failure_text(inspection.error());
            return Answer::success(util::json::to_json(*inspection));
        } catch (...) {
            return Answer::failure_text(std::string(find_skill::project_failure));
        }
    }));
    QUV_TRY(dispatcher.bind("find_lookup", [native, endpoints](const Arguments& args, CommandContext&) {
        try {
            // Kept in a local for the whole lookup. Reading the records and the needs also happens
            // inside the try, so an exception there ends in the same empty result as one from the
            // lookup itself.
            auto records = install_records(*native);
            auto lookup = find_skill::lookup(needs_of(args.value("needs")), args.optional_text("agent"),
                args.text("folder"),
                {
                    .machine = native->machine(),
                    .endpoints = endpoints,
                    .catalog = native->catalog()->items(),
                    .live = native->live().get(),
                    .records = records,
                });
            return Answer::success(util::json::to_json(lookup));
        } catch (...) {
            // Answered as a success with nothing found, so the page needs no separate error path
            // for a lookup that threw.
            return Answer::success(util::json::to_json(find_skill::Lookup {}));
        }
    }));
    return {};
}

} // namespace quv::shell
