/*
 * Decides for a URL whether a flow may load it, must block it, or has ended with success or
 * failure. decide first refuses what is not plain https, then splits by host: pages of the site go
 * to on_site, which alone can end a flow, and other hosts are matched against what the flow's kind
 * permits. What no rule names is blocked. No state is kept between calls, so each verdict rests on
 * the arguments alone.
 */
#include "site/flow/rules.h"

#include "util/url/percent.h"
#include "util/url/url.h"

#include <array>

namespace quv::site::flow {

namespace {

using Verdict = Decision::Verdict;

constexpr std::array<std::string_view, 4> checkout_hosts
    = { whop_main_host, "stripe.com", "stripe.network", "paypal.com" };
constexpr std::array<std::string_view, 1> whop_hosts = { whop_main_host };

constexpr std::string_view google_accounts = "accounts.google.com";
constexpr std::string_view google_accounts_stem = "accounts.google";
constexpr std::string_view google_web_host = "www.google.com";
constexpr std::string_view youtube_accounts = "accounts.youtube.com";

bool is_two_letters(std::string_view text)
{
    return text.size() == 2 && text[0] >= 'a' && text[0] <= 'z' && text[1] >= 'a' && text[1] <= 'z';
}

// "accounts.google." followed by "xx", "co.xx" or "com.xx".
bool is_google_country_host(std::string_view host)
{
    // The character after the stem must be a dot, so "accounts.googlex.tr" fails. For
    // "accounts.google.com.tr" the rest is "com.tr": "com." matches and "tr" is two letters. Plain
    // "accounts.google.com" leaves "com" and returns false, which is why provider_page tests that
    // host separately.
    if (!host.starts_with(google_accounts_stem) || host.size() <= google_accounts_stem.size()
        || host[google_accounts_stem.size()] != '.')
        return false;
    auto rest = host.substr(google_accounts_stem.size() + 1);
    if (is_two_letters(rest))
        return true;
    for (std::string_view middle : { "co.", "com." })
        if (rest.starts_with(middle) && is_two_letters(rest.substr(middle.size())))
            return true;
    return false;
}

bool is_panel(std::string_view path)
{
    return path == "/panel.html" || path == "/panel";
}

Decision on_site(FlowKind kind, std::string_view provider, const util::url::Url& url)
{
    auto path = url.pathname();
    auto href = url.href();
    auto value = [&](std::string_view key) { return query_param(href, key); };
    switch (kind) {
    case FlowKind::checkout:
        // The return to the panel with either marker is the one site page a checkout accepts; the
        // panel without a marker is blocked like the others.
        if (is_panel(path) && (value("kredi") == "tamam" || value("odeme") == "tamam"))
            return { Verdict::completed, {} };
        return { Verdict::blocked, {} };
    case FlowKind::sign_in: {
        // Only the flow's own provider may pass: a "github" flow can load /auth/github and
        // /auth/github/callback, but /auth/google is blocked.
        auto own = "/auth/" + std::string(provider);
        if (path == own || path == own + "/callback")
            return { Verdict::allow, {} };
        if (is_panel(path) && value("desktop") == "giris")
            return { Verdict::completed, {} };
        // Landing back on the sign-in page means the attempt failed. The code is the page's
        // auth_error, or "giris" when the query has none.
        if (path == "/giris.html" || path == "/giris")
            return { Verdict::failed, value("auth_error").value_or("giris") };
        return { Verdict::blocked, {} };
    }
    case FlowKind::connect_whop: {
        if (path == "/auth/whop" || path == "/auth/whop/callback")
            return { Verdict::allow, {} };
        if (!is_panel(path))
            return { Verdict::blocked, {} };
        // The result is read from "whop", not from the "desktop" value that start_url puts in the
        // return address. A panel page without "whop" fails with "giris"; a value other than
        // "baglandi" becomes the failure code itself.
        auto whop = value("whop");
        if (!whop)
            return { Verdict::failed, "giris" };
        if (*whop == "baglandi")
            return { Verdict::completed, {} };
        return { Verdict::failed, *whop };
    }
    case FlowKind::page:
        return { path.starts_with("/auth/") ? Verdict::blocked : Verdict::allow, {} };
    }
    return { Verdict::blocked, {} };
}

} // namespace

FlowHosts FlowHosts::from_urls(std::string_view site_url, std::string_view github_sign_in_url)
{
    // An unusable site URL leaves an empty host, which equals no URL that has one, so no page then
    // counts as the site's. An unusable GitHub URL falls back to the public host.
    return { host_of(site_url).value_or(""), host_of(github_sign_in_url).value_or("github.com") };
}

bool host_allowed(std::span<const std::string_view> entries, std::string_view host)
{
    for (auto entry : entries) {
        if (host == entry)
            return true;
        // The dot test keeps look-alike names out. With the entry "stripe.com", "js.stripe.com"
        // has a dot at index 13 - 10 - 1 = 2 and passes, while "notstripe.com" has "t" there and
        // fails. The size test comes first so that the subtraction cannot wrap around.
        if (host.size() > entry.size() && host.ends_with(entry)
            && host[host.size() - entry.size() - 1] == '.')
            return true;
    }
    return false;
}

bool provider_page(
    const FlowHosts& hosts, std::string_view provider, std::string_view host, std::string_view path)
{
    // GitHub's host must match exactly, without subdomains, and only on its sign-in paths, because
    // the same host serves the rest of its pages. The Google branches below likewise limit the
    // hosts by path, except accounts.google.com, where every path is accepted.
    if (provider == "github")
        return host == hosts.github
            && (path == "/login" || path == "/session" || path.starts_with("/login/oauth/")
                || path.starts_with("/sessions/"));
    if (provider != "google")
        return false;
    if (host == google_accounts)
        return true;
    if (host == google_web_host)
        return path.starts_with("/web/");
    if (host == youtube_accounts || is_google_country_host(host))
        return path.starts_with("/accounts/");
    return false;
}

std::optional<std::string> query_param(std::string_view url, std::string_view key)
{
    auto parsed = util::url::Url::parse(url);
    if (!parsed || !parsed->query())
        return std::nullopt;
    for (auto& [name, value] : util::url::parse_form(*parsed->query()))
        if (name == key)
            return std::move(value);
    return std::nullopt;
}

std::optional<std::string> host_of(std::string_view url)
{
    auto parsed = util::url::Url::parse(url);
    if (!parsed || parsed->hostname().empty())
        return std::nullopt;
    return parsed->hostname();
}

Decision decide(const FlowHosts& hosts, FlowKind kind, std::string_view provider, std::string_view url)
{
    // "about" pages have no host to compare, so they are let through before the https test, which
    // would block them.
    if (util::url::scheme_of(url) == "about")
        return { Verdict::allow, {} };
    auto parsed = util::url::Url::parse(url);
    if (!parsed || parsed->scheme() != "https" || !parsed->username().empty() || !parsed->password().empty())
        return { Verdict::blocked, {} };
    const auto& host = parsed->hostname();
    if (host == hosts.site)
        return on_site(kind, provider, *parsed);
    bool allowed = false;
    switch (kind) {
    case FlowKind::checkout:
        allowed = host_allowed(checkout_hosts, host);
        break;
    case FlowKind::connect_whop:
        allowed = host_allowed(whop_hosts, host);
        break;
    case FlowKind::sign_in:
        allowed = provider_page(hosts, provider, host, parsed->pathname());
        break;
    // A page flow stays on the site: every other host is blocked.
    case FlowKind::page:
        break;
    }
    return { allowed ? Verdict::allow : Verdict::blocked, {} };
}

} // namespace quv::site::flow
