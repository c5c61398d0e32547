#pragma once

// The report commands: the report skill per agent and its collection
// switches, the kept reports and their upload, and the measurement switches.
// Each holds the report store's lock for its body, except the upload, which
// holds it only between its requests.

#include <memory>

#include "dispatch/dispatcher.h"
#include "shell/native/native.h"
#include "util/http/endpoints.h"

namespace quv::site::vault::keyed {
class KeyStore;
}

namespace quv::shell {

// What the upload needs besides the main state: the keys that seal the
// install credentials and the site to send to.
struct ReportUpload {
    std::shared_ptr<site::vault::keyed::KeyStore> keys;
    util::http::Endpoints endpoints;
};

Status bind_report_commands(
    dispatch::Dispatcher& dispatcher, std::shared_ptr<const Native> native, ReportUpload upload);

} // namespace quv::shell
