#include "desktop/linux/unheard_installs.h"

#include <algorithm>
#include <utility>

namespace quv::desktop::linux_host {

void UnheardInstalls::page_gone(dispatch::CallId call, std::string item_id, std::string agent_id)
{
    if (std::ranges::any_of(m_installs, [call](const Install& install) { return install.call == call; }))
        return;
    m_installs.push_back(Install { call, std::move(item_id), std::move(agent_id), std::nullopt });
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

dispatch::AnswerValue UnheardInstalls::hand_over()
{
    dispatch::AnswerValue list = dispatch::AnswerValue::array();
    for (const auto& install : m_installs)
        list.push_back(install.told());
    std::erase_if(m_installs, [](const Install& install) { return install.answer.has_value(); });
    return list;
}

dispatch::AnswerValue UnheardInstalls::Install::told() const
{
    dispatch::AnswerValue entry { { "itemId", item_id }, { "agentId", agent_id } };
    if (answer)
        entry["answer"] = *answer;
    return entry;
}

} // namespace quv::desktop::linux_host
