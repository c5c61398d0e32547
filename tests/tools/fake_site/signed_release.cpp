#include "signed_release.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app_update/cache.h"
#include "app_update/updater/manifest.h"
#include "app_update/version.h"
#include "fakes/archive/tar_builder.h"
#include "util/crypto/base64.h"

namespace quv::fake_site {

namespace {

namespace fs = std::filesystem;

// Goes into the manifest and the bundle's name and must be parseable; the script inside the
// archive repeats it as plain text, so change both together.
constexpr const char* release_version = "0.9.0";

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "quv-fake-site: could not run minisign: %s\n", command.c_str());
        std::exit(1);
    }
}

} // namespace

std::string serve_signed_release(fakes::FakeSite& site, const fs::path& folder)
{
    auto keys = folder / "release-key";
    fs::create_directories(keys);
    auto public_key = keys / "minisign.pub";
    auto secret_key = keys / "minisign.key";
    // minisign refuses to overwrite an existing key, so a second run in the same folder needs the
    // old pair gone.
    fs::remove(public_key);
    fs::remove(secret_key);
    // `-W` makes a key without a password, so that nothing prompts here or when signing.
    run(fmt::format("minisign -G -W -p '{}' -s '{}' > /dev/null", public_key.string(), secret_key.string()));

    auto version = app_update::parse(release_version);
    auto bundle = app_update::bundle_file_name(*version);
    auto archive = fakes::TarBuilder()
                       .folder("QUV-skills/")
                       .file("QUV-skills/quv-skills", "#!/bin/sh\necho 'QUV skills 0.9.0 (stand-in release)'\n", 0755)
                       .file("QUV-skills/.quv-app", "")
                       .build();
    auto signed_file = keys / bundle;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // minisign reads it.
    std::ofstream(signed_file, std::ios::binary) << archive;
    run(fmt::format("minisign -S -s '{}' -m '{}' -x '{}.minisig' < /dev/null > /dev/null", secret_key.string(),
        signed_file.string(), signed_file.string()));

    // The signature field carries the whole .minisig file in base64, not just its signature line.
    nlohmann::json manifest { { "version", release_version },
        { "notes", "Faster installs and a calmer queue." }, { "pub_date", "2026-12-12T09:00:00Z" },
        { "platforms",
            { { std::string(app_update::platform_key()),
                { { "url", site.base_url() + "/app/" + bundle },
                    { "signature", util::crypto::base64_encode(read_file(signed_file.string() + ".minisig")) } } } } } };
    site.server().serve("/app/latest.json", 200, manifest.dump(), "application/json");
    // Serves the same bytes that were signed; any change to them after signing would make the
    // check fail.
    site.server().serve("/app/" + bundle, 200, archive, "application/gzip");
    return util::crypto::base64_encode(read_file(public_key));
}

} // namespace quv::fake_site
