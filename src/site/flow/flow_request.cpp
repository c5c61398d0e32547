/*
 * Turns a JSON request tagged by "kind" into a FlowRequest, and that request into the address
 * where its flow begins. read_value picks a reader by the tag, and the reader sets the kind and
 * fills just the fields that kind uses. The readers put no limit on what a provider or path says,
 * so start_url checks the text before joining it to the base URL.
 */
#include "site/flow/flow_request.h"

#include "util/json/variant.h"
#include "util/text/unicode.h"
#include "util/url/url.h"

#include <algorithm>

namespace quv::site::flow {

namespace {

using error::SiteError;
using util::json::field;
using util::json::Members;
using util::json::Record;

constexpr std::size_t max_page_path_bytes = 300;

constexpr Record<FlowRequest, 1> sign_in_record { "struct variant FlowRequest::SignIn",
    { field<&FlowRequest::provider>("provider") } };
constexpr Record<FlowRequest, 1> page_record { "struct variant FlowRequest::Page",
    { field<&FlowRequest::path>("path") } };

Status read_sign_in(Members& members, FlowRequest& out, util::json::Cursor& cursor)
{
    out.kind = FlowKind::sign_in;
    return util::json::read_members(members, out, cursor, sign_in_record);
}

Status read_connect_whop(Members& members, FlowRequest& out, util::json::Cursor& cursor)
{
    out.kind = FlowKind::connect_whop;
    return util::json::read_no_members(members, cursor);
}

Status read_page(Members& members, FlowRequest& out, util::json::Cursor& cursor)
{
    out.kind = FlowKind::page;
    return util::json::read_members(members, out, cursor, page_record);
}

// "checkout" has no entry, so a parsed request cannot ask for one; start_url refuses that kind as
// well. A new tag needs a reader here and a case in start_url.
constexpr util::json::Tagged<FlowRequest, 3> request_tagged { "internally tagged enum FlowRequest", "kind",
    { { { "signIn", read_sign_in }, { "connectWhop", read_connect_whop }, { "page", read_page } } } };

bool is_page_path_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("#%&-./=?_").find(c) != std::string_view::npos;
}

Result<std::string, SiteError> page_url(std::string_view path, std::string_view base_url)
{
    auto invalid = [] { return fail(SiteError::invalid("gecersiz", "path")); };
    auto rest = util::text::trim(path);
    // Leading slashes go first because one is added back below: "/a.html" and "a.html" give the
    // same URL, and "//host/x" becomes a path instead of naming a host.
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    // The limit counts bytes after trimming. An empty rest passes and gives the site's root.
    // "auth/github" is refused here, since sign-ins have a kind of their own with a fixed list of
    // providers.
    if (rest.size() > max_page_path_bytes || rest.find("..") != std::string_view::npos
        || rest.find("//") != std::string_view::npos || rest.starts_with("auth/")
        || !std::all_of(rest.begin(), rest.end(), is_page_path_byte))
        return invalid();
    auto url = std::string(base_url) + "/" + std::string(rest);
    auto parsed = util::url::Url::parse(url);
    auto base = util::url::Url::parse(base_url);
    // The joined text must still parse to the host of the base URL, so that the path cannot have
    // changed where the request goes. A base URL that does not parse is reported as an invalid
    // "path" too.
    if (!parsed || !base || parsed->hostname() != base->hostname())
        return invalid();
    return url;
}

} // namespace

Status read_value(util::json::Value& value, FlowRequest& out, util::json::Cursor& cursor)
{
    return util::json::read_tagged(value, out, cursor, request_tagged);
}

std::string_view kind_text(FlowKind kind)
{
    switch (kind) {
    case FlowKind::checkout:
        return "checkout";
    case FlowKind::sign_in:
        return "signIn";
    case FlowKind::connect_whop:
        return "connectWhop";
    case FlowKind::page:
        return "page";
    }
    return "page";
}

std::string kind_label(FlowKind kind, std::string_view site_host)
{
    switch (kind) {
    case FlowKind::checkout:
        return "Secure checkout";
    case FlowKind::sign_in:
        return "Sign in";
    case FlowKind::connect_whop:
        return "Connect Whop";
    case FlowKind::page:
        return std::string(site_host);
    }
    return std::string(site_host);
}

Result<FlowStart, error::SiteError> start_url(const FlowRequest& request, std::string_view base_url)
{
    switch (request.kind) {
    case FlowKind::sign_in:
        // The provider becomes part of the path, so it has to equal one of the two names exactly.
        // The escaped "next" value decodes to panel.html?desktop=giris, the page that on_site in
        // rules.cpp takes as the end of a sign-in; change both together.
        if (request.provider != "github" && request.provider != "google")
            return fail(SiteError::invalid("gecersiz", "provider"));
        return FlowStart { std::string(base_url) + "/auth/" + request.provider
                + "?next=panel.html%3Fdesktop%3Dgiris",
            FlowKind::sign_in, request.provider };
    case FlowKind::connect_whop:
        return FlowStart { std::string(base_url) + "/auth/whop?next=panel.html%3Fdesktop%3Dwhop",
            FlowKind::connect_whop, {} };
    case FlowKind::page:
        return FlowStart { QUV_TRY(page_url(request.path, base_url)), FlowKind::page, {} };
    case FlowKind::checkout:
        break;
    }
    // A checkout starts from its own command with the URL the site gave.
    return fail(SiteError::invalid("gecersiz", "path"));
}

} // namespace quv::site::flow
