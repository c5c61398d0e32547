#pragma once

// An absolute http or https URL, parsed and written back as the WHATWG URL
// Standard (and so browsers and Node's URL) do. Other schemes are refused:
// the program never fetches or opens them, and a parser that does not know
// them cannot be tricked into treating them like web addresses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result/result.h"
#include "util/url/host.h"

namespace quv::util::url {

// The failure for a text that is a URL of another scheme ("ftp://x",
// "mailto:a@b"); callers whose rules say "parses, but is not https" test
// for it.
inline constexpr std::string_view unsupported_scheme_error = "unsupported URL scheme";

class Url {
public:
    // Fails with the reason: "relative URL without a base", "unsupported URL
    // scheme", "empty host", "invalid port number", "invalid IPv4 address",
    // "invalid IPv6 address", "invalid international domain name" or
    // "invalid domain character".
    static Result<Url> parse(std::string_view input);
    // Resolves `input` against `base` when it is relative ("/x", "../y",
    // "?q", "//host/p", ...).
    static Result<Url> parse(std::string_view input, const Url& base);

    // The parts, as the URL holds them (already percent-encoded).
    const std::string& scheme() const { return m_scheme; } // "http" or "https"
    const std::string& username() const { return m_username; }
    const std::string& password() const { return m_password; }
    const std::string& hostname() const { return m_host.text; } // "[::1]" for IPv6
    HostKind host_kind() const { return m_host.kind; }
    // None when the URL names no port or the scheme's default one.
    std::optional<std::uint16_t> port() const { return m_port; }
    const std::vector<std::string>& path_segments() const { return m_path; }
    // Without the "?" and "#"; none when the URL has no "?" or "#" at all.
    const std::optional<std::string>& query() const { return m_query; }
    const std::optional<std::string>& fragment() const { return m_fragment; }

    // The serialisations of Node's URL object.
    std::string href() const;
    std::string origin() const; // scheme "://" host [":" port]
    std::string protocol() const; // scheme ":"
    std::string host() const; // hostname [":" port]
    std::string port_text() const;
    std::string pathname() const; // "/" and the segments joined by "/"
    std::string search() const; // "?" query, or "" when the query is absent or empty
    std::string hash() const; // "#" fragment, or "" when absent or empty

    // Adds one pair to the query, application/x-www-form-urlencoded (a space
    // as "+"), after "&" unless the query is empty.
    void append_query_pair(std::string_view name, std::string_view value);
    // Adds one path segment, percent-encoded so that it stays one segment
    // ("/" becomes "%2F"). It replaces the lone empty segment of a bare "/";
    // "." and ".." are skipped, as they would name another folder.
    void push_path_segment(std::string_view segment);

    friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

private:
    friend class Parser;
    Url() = default;

    std::string m_scheme;
    std::string m_username;
    std::string m_password;
    Host m_host { HostKind::Domain, {} };
    std::optional<std::uint16_t> m_port;
    std::vector<std::string> m_path;
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

// The lower-cased scheme the text starts with (letters, then letters,
// digits, "+", "-" or ".", then ":"), whatever the scheme; none when the
// text does not start with one. Lets callers tell "mailto:x", a URL of
// another scheme, from text that is no URL at all.
std::optional<std::string> scheme_of(std::string_view input);

} // namespace quv::util::url
