#pragma once

// A newer release of the application on the stand-in site: app/latest.json
// names an archive signed with a minisign key made for this run, whose
// public key the application is told through QUV_UPDATE_PUBLIC_KEY. The
// test build checks against it instead of the release key; a release build
// ignores the variable.

#include <filesystem>
#include <string>

#include "fakes/site/fake_site.h"

namespace quv::fake_site {

// Makes the key pair in `folder`, signs the release and adds its routes to
// `site`; answers the public key (base64 of the key file). Exits the process
// with a message when minisign is missing or fails.
std::string serve_signed_release(fakes::FakeSite& site, const std::filesystem::path& folder);

} // namespace quv::fake_site
