#pragma once

// Finds links in a message, written the ways people use to get one past a
// filter: an address with any scheme ("https://", "hxxp://"), "www.", a bare
// domain with any top-level domain ("evil.ai"), spaces or brackets around the
// dot ("evil . com", "evil[.]com"), full-width letters, bare IPv4 and IPv6
// addresses. A name with one of the common link endings (".com", ".app",
// ".sh", ...) is a link even where it names a file ("install.sh"). Version
// numbers, abbreviations ("e.g.") and other file names ("notes.md",
// "setup.py") are no links.

#include <string_view>

namespace quv::site::people {

bool holds_link(std::string_view text);

} // namespace quv::site::people
