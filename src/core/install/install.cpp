/*
 * Checks an install request, starts its record and hands both to the road that the recipe's kind
 * and provider select. A fresh install enters through `Manager::install_checked`, while a repair
 * calls `install_item` itself with the record it replaces. The checks come before the first
 * progress report, and the record is returned only once its road has succeeded.
 */
#include <fmt/format.h>

#include "core/agents/agents.h"
#include "core/install/install_request.h"
#include "core/transactions/full_disk_change.h"
#include "util/crypto/uuid.h"
#include "util/time/clock.h"
#include "util/time/rfc3339.h"

namespace quv::core {

namespace install {

namespace {

// Fills only what is known before the files are placed: a fresh random id, the item's and agent's
// details and the current time. The chosen road completes the record.
Result<Installed> new_record(const InstallRequest& request)
{
    Installed record;
    record.id = QUV_TRY(util::crypto::Uuid::generate_v4()).hyphenated();
    record.item_id = request.item.id;
    record.agent_id = request.agent_id;
    record.name = request.item.name;
    record.type = request.item.type;
    record.at = util::time::format_rfc3339(util::time::SystemClock().now(), util::time::Fraction::Micros);
    return record;
}

} // namespace

Result<Installed> install_item(Manager& manager, const InstallRequest& request)
{
    const auto& item = request.item;
    if (!item.install || item.install.is_null())
        return fail("[no-recipe] Bu kaydın sayfasında uygulamanın çalıştırabileceği bir kurulum komutu yok.");

    auto table = detect_agents(manager.machine());
    const Agent* agent = find_agent(table, request.agent_id);
    if (!agent || !agent->detected)
        return fail("Hedef ajan bulunamadı.");

    // One install per item and agent. When `replaces` is unset, no id equals it and each match
    // refuses the install; when a repair sets it to the broken record's id, that one record is
    // passed over.
    for (const auto& installed : manager.store().installed) {
        if (installed.item_id == item.id && installed.agent_id == request.agent_id
            && installed.id != request.replaces)
            return fail("Bu ajan için zaten kurulu.");
    }

    report_progress(request.reporter, "prepare", "Hedef ve kaynak denetleniyor", 0, std::nullopt);
    auto record = QUV_TRY(new_record(request));

    const auto& recipe = *item.install;
    const auto* kind = recipe_text(recipe, "kind");
    const auto* provider = recipe_text(recipe, "provider");
    bool skill = kind && *kind == "skill";
    // The provider matters only for skills: a skill with another provider, or none, takes the
    // GitHub road. A recipe without a kind matches no branch and is refused at the end.
    if (skill && provider && *provider == "clawhub")
        QUV_TRY(install_registry_skill(manager, request, *agent, record));
    else if (skill)
        QUV_TRY(install_github_skill(manager, request, *agent, record));
    else if (kind && *kind == "mcp")
        QUV_TRY(transactions::told_file_unchanged(
            install_mcp_entry(manager, request, *agent, record), agent->config));
    else
        return fail("Desteklenmeyen kurulum yöntemi.");

    // Reached only after the road succeeded; a failure returns earlier, so "done" is never
    // reported for it.
    report_progress(request.reporter, "done", "Kurulum tamamlandı", 0, std::nullopt);
    return record;
}

} // namespace install

Result<Installed> Manager::install_checked(const Item& item, const std::string& agent_id,
    std::optional<bool> verdict, const ProgressCallback& progress, const util::http::Endpoints& endpoints)
{
    // A failed recovery ends the install here, before the store is searched for duplicates.
    QUV_TRY(recover_pending());
    return install::install_item(*this,
        install::InstallRequest {
            .item = item,
            .agent_id = agent_id,
            .verdict = verdict,
            .reporter = { progress, item.id, agent_id },
            .endpoints = endpoints,
            .replaces = std::nullopt,
        });
}

} // namespace quv::core
