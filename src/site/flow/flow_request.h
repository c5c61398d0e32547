#pragma once

// What the front end asks the flow window for, and the URL each request
// starts at on the site.

#include "site/error/site_error.h"
#include "util/json/read.h"
#include "util/result/result.h"

#include <string>
#include <string_view>

namespace quv::site::flow {

enum class FlowKind { checkout, sign_in, connect_whop, page };

struct FlowRequest {
    FlowKind kind = FlowKind::page;
    // The provider of a sign-in or the path of a page.
    std::string provider;
    std::string path;
};

Status read_value(util::json::Value& value, FlowRequest& out, util::json::Cursor& cursor);

// "checkout", "signIn", "connectWhop" or "page".
std::string_view kind_text(FlowKind kind);
// The window title's part for the kind; a page flow shows the site's host.
std::string kind_label(FlowKind kind, std::string_view site_host);

struct FlowStart {
    std::string url;
    FlowKind kind;
    // The provider of a sign-in; empty for the other kinds.
    std::string provider;
};

// The start URL on the site at `base_url` (no trailing "/"), or validation
// "gecersiz" on "provider" or "path".
Result<FlowStart, error::SiteError> start_url(const FlowRequest& request, std::string_view base_url);

} // namespace quv::site::flow
