#pragma once

// The public skills registry: which version of a skill is current, its
// package, and the checks a package passes before it is extracted.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/archive/progress_sink.h"
#include "util/http/client.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"

namespace quv::core {

struct ClawhubPackage {
    std::string bytes;
    std::optional<std::uint64_t> announced_length;
};

class Clawhub {
public:
    // One client serves the version lookup and the package download.
    [[nodiscard]] static Result<Clawhub> create(const util::http::Endpoints& endpoints);

    // The registry's host name, as the user-facing texts name it.
    [[nodiscard]] const std::string& host() const { return m_host; }

    // The current version of owner/slug, or the "[clawhub-no-version]"
    // failure whatever went wrong.
    [[nodiscard]] Result<std::string> latest_version(
        std::string_view owner, std::string_view slug, const ProgressSink& progress) const;

    // The current package of owner/slug, at most 40 MiB.
    [[nodiscard]] Result<ClawhubPackage> fetch_package(
        std::string_view owner, std::string_view slug, const ProgressSink& progress) const;

private:
    Clawhub(util::http::Client client, std::string base, std::string host)
        : m_client(std::move(client))
        , m_base(std::move(base))
        , m_host(std::move(host))
    {
    }

    util::http::Client m_client;
    std::string m_base;
    std::string m_host;
};

// The version text when it is 1 to 64 bytes, starts with an ASCII digit and
// holds only ASCII letters, digits, "+", "-" and ".".
[[nodiscard]] std::optional<std::string> checked_clawhub_version(std::string_view text);

// "clawhub:owner/slug@version", the key of the store's pinned digests.
[[nodiscard]] std::string clawhub_pin_key(
    std::string_view owner, std::string_view slug, std::string_view version);

// The `version` string of the package's "_meta.json", or none when the
// package has no readable one.
[[nodiscard]] std::optional<std::string> clawhub_meta_version(std::string_view package);

// Refuses a package whose version the lookup did not name.
[[nodiscard]] Status check_clawhub_meta_version(std::string_view package, std::string_view expected_version);

// Refuses a package whose digest differs from the one first installed for
// the same pin key.
[[nodiscard]] Status check_clawhub_pin(
    const std::map<std::string, std::string>& pins, const std::string& pin_key, std::string_view digest);

} // namespace quv::core
