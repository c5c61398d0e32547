/*
 * Writes a URL's stored parts back as text and appends to its query and path. The parts are kept
 * already encoded, so the getters only join them with their separators, and the two appending
 * methods encode before they store. href() builds on host() and pathname(), and equality compares
 * its result.
 */
#include "util/url/url.h"

#include <fmt/format.h>

#include "util/url/percent.h"

namespace quv::util::url {

std::string Url::protocol() const
{
    return m_scheme + ":";
}

std::string Url::port_text() const
{
    return m_port ? fmt::format("{}", *m_port) : std::string();
}

std::string Url::host() const
{
    return m_port ? m_host.text + ":" + port_text() : m_host.text;
}

std::string Url::origin() const
{
    return m_scheme + "://" + host();
}

std::string Url::pathname() const
{
    std::string out;
    for (const std::string& segment : m_path) {
        out += '/';
        out += segment;
    }
    return out;
}

std::string Url::search() const
{
    // An empty query gives "" here, while href() still writes its "?".
    return m_query && !m_query->empty() ? "?" + *m_query : std::string();
}

std::string Url::hash() const
{
    return m_fragment && !m_fragment->empty() ? "#" + *m_fragment : std::string();
}

std::string Url::href() const
{
    std::string out = m_scheme + "://";
    if (!m_username.empty() || !m_password.empty()) {
        out += m_username;
        // A password without a user name is written as ":pw@".
        if (!m_password.empty())
            out += ":" + m_password;
        out += '@';
    }
    out += host();
    out += pathname();
    if (m_query)
        out += "?" + *m_query;
    if (m_fragment)
        out += "#" + *m_fragment;
    return out;
}

void Url::append_query_pair(std::string_view name, std::string_view value)
{
    // Creates the query if there is none. "a=1" plus the pair "b", "x y" gives "a=1&b=x+y".
    std::string& query = m_query ? *m_query : m_query.emplace();
    if (!query.empty())
        query += '&';
    query += form_encode(name);
    query += '=';
    query += form_encode(value);
}

void Url::push_path_segment(std::string_view segment)
{
    // An escaped "%2e" needs no test, as its "%" becomes "%25".
    if (segment == "." || segment == "..")
        return;
    std::string encoded = percent_encode(segment, EncodeSet::PathSegment);
    if (m_path.size() == 1 && m_path.front().empty())
        m_path.front() = std::move(encoded);
    else
        m_path.push_back(std::move(encoded));
}

} // namespace quv::util::url
