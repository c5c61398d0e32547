#pragma once

#include <string>
#include <string_view>

namespace quv::util::http {

// The text of an answer that a caller refuses because of its status, naming
// the status and the address: "HTTP status client error (404 Not Found) for
// url (https://…)". Clients whose texts are passed through to the user share
// this one wording.
[[nodiscard]] std::string status_error(int status, std::string_view url);

} // namespace quv::util::http
