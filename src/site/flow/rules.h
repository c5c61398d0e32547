#pragma once

// Which pages a flow may show and which page of the site ends it. Pure
// functions of the URL about to load; the window applies them to every
// navigation of every frame.

#include "site/flow/flow_request.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quv::site::flow {

// Whop's hosts: a checkout the site starts must open on one of these two
// exactly; the flow then also allows every subdomain of the main one.
inline constexpr std::string_view whop_main_host = "whop.com";
inline constexpr std::string_view whop_sandbox_host = "sandbox.whop.com";

// The hosts the rules compare with, as the URL parser writes them.
struct FlowHosts {
    std::string site;
    // GitHub's web host, where a GitHub sign-in shows its pages.
    std::string github = "github.com";

    // From the site's base URL and GitHub's web URL (scheme and host).
    static FlowHosts from_urls(std::string_view site_url, std::string_view github_sign_in_url);
};

// True when `host` equals an entry or is a subdomain of one.
bool host_allowed(std::span<const std::string_view> entries, std::string_view host);

// True when the page belongs to the provider's sign-in pages.
bool provider_page(
    const FlowHosts& hosts, std::string_view provider, std::string_view host, std::string_view path);

// The value of the first form-encoded pair of the URL's query named `key`.
std::optional<std::string> query_param(std::string_view url, std::string_view key);

// The host of a URL, when it parses as http(s) and has one.
std::optional<std::string> host_of(std::string_view url);

struct Decision {
    enum class Verdict { allow, blocked, completed, failed };
    Verdict verdict = Verdict::blocked;
    // The failure code of a failed flow.
    std::string code;

    bool operator==(const Decision&) const = default;
};

Decision decide(const FlowHosts& hosts, FlowKind kind, std::string_view provider, std::string_view url);

} // namespace quv::site::flow
