#pragma once

// The host of an http or https URL, parsed as the WHATWG URL Standard does
// for special schemes: bracketed IPv6, IPv4 in all its number forms, or a
// domain mapped to ASCII by UTS #46 (ICU).

#include <string>
#include <string_view>

#include "util/result/result.h"

namespace quv::util::url {

enum class HostKind {
    Domain,
    Ipv4,
    Ipv6,
};

struct Host {
    HostKind kind;
    std::string text; // serialised: lower-case domain, dotted IPv4, "[...]" IPv6
};

// Parses the host text as it stands in a URL (still percent-encoded, not
// empty). Fails with "invalid IPv6 address", "invalid IPv4 address",
// "invalid international domain name" or "invalid domain character".
Result<Host> parse_host(std::string_view input);

} // namespace quv::util::url
