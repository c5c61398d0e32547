/*
 * Answers requests from a queue of prepared outcomes instead of a network. The test queues
 * responses and failures, `send` uses them up one per request in the order they were queued, and
 * `requests`, `sent` and `last` show what was asked. Everything lives in one `Script` behind a
 * lock, so queueing, sending and inspecting may happen on different threads.
 */
#include "fakes/site/fake_transport.h"

namespace quv::fakes {

using site::transport::Failure;
using site::transport::Response;
using site::transport::TimedOut;

FakeTransport::FakeTransport()
    : m_script(std::make_shared<Script>())
{
}

void FakeTransport::reply(Response response)
{
    std::lock_guard guard(m_script->lock);
    m_script->outcomes.emplace_back(std::move(response));
}

// Takes no lock itself: the overload it calls does.
void FakeTransport::reply(std::uint16_t status, std::string body, site::transport::Headers headers)
{
    reply(Response { .status = status, .headers = std::move(headers), .body = std::move(body) });
}

void FakeTransport::time_out()
{
    std::lock_guard guard(m_script->lock);
    m_script->outcomes.emplace_back(Failure { TimedOut::Yes });
}

// Queues a single failure, not a lasting state: an outcome queued after it is still delivered to
// the following request.
void FakeTransport::go_offline()
{
    std::lock_guard guard(m_script->lock);
    m_script->outcomes.emplace_back(Failure { TimedOut::No });
}

std::vector<site::transport::Request> FakeTransport::requests() const
{
    std::lock_guard guard(m_script->lock);
    return m_script->requests;
}

std::size_t FakeTransport::sent() const
{
    std::lock_guard guard(m_script->lock);
    return m_script->requests.size();
}

site::transport::Request FakeTransport::last() const
{
    std::lock_guard guard(m_script->lock);
    // Before the first request this is a default-constructed one, since `back()` on an empty
    // container is undefined.
    return m_script->requests.empty() ? site::transport::Request {} : m_script->requests.back();
}

tl::expected<Response, Failure> FakeTransport::send(const site::transport::Request& request)
{
    std::lock_guard guard(m_script->lock);
    // Recorded before the outcome is chosen, so requests that fail are counted too.
    m_script->requests.push_back(request);
    if (m_script->outcomes.empty())
        return tl::unexpected(Failure { TimedOut::No });
    // Moved out before the pop, which destroys the queue's element.
    auto outcome = std::move(m_script->outcomes.front());
    m_script->outcomes.pop_front();
    if (auto* failure = std::get_if<Failure>(&outcome))
        return tl::unexpected(*failure);
    return std::get<Response>(std::move(outcome));
}

} // namespace quv::fakes
