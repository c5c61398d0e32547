/*
 * An install moves from noted in page_gone(), to answered in answered(), to erased in taken(), and
 * keeps its place in the vector meanwhile. Both answered() and listed() build entries with told(),
 * so the page reads one shape whether it asks or is told.
 */
#include "desktop/linux/unheard_installs.h"

#include <algorithm>
#include <utility>

namespace quv::desktop::linux_host {

void UnheardInstalls::page_gone(dispatch::CallId call, std::string ticket)
{
    if (std::ranges::any_of(m_installs, [call](const Install& install) { return install.call == call; }))
        return;
    m_installs.push_back(Install { call, std::move(ticket), std::nullopt });
}

std::optional<dispatch::AnswerValue> UnheardInstalls::answered(
    dispatch::CallId call, const dispatch::AnswerValue& envelope)
{
    auto install = std::ranges::find(m_installs, call, &Install::call);
    if (install == m_installs.end())
        return std::nullopt;
    install->answer = envelope;
    return install->told();
}

dispatch::AnswerValue UnheardInstalls::listed() const
{
    dispatch::AnswerValue list = dispatch::AnswerValue::array();
    for (const auto& install : m_installs)
        list.push_back(install.told());
    return list;
}

void UnheardInstalls::taken(std::string_view ticket)
{
    // Without the check for an answer, erasing a running install would make answered() return
    // nothing when its result came.
    std::erase_if(m_installs,
        [ticket](const Install& install) { return install.answer.has_value() && install.ticket == ticket; });
}

dispatch::AnswerValue UnheardInstalls::Install::told() const
{
    dispatch::AnswerValue entry { { "ticket", ticket } };
    if (answer)
        entry["answer"] = *answer;
    return entry;
}

} // namespace quv::desktop::linux_host
