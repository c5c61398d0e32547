#pragma once

// The item source reader: one section of a catalog item's source for the
// item page. A GitHub repository is read at one exact revision (the install
// recipe's pin when there is one): its overview, README, history, listings of
// the skill folder and single text files in it. A registry item answers its
// registry entry. Every request goes through the source cache; the reader
// writes nothing else. Failures are texts in Turkish, shown as they come.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/catalog/item.h"
#include "source/cache/envelope.h"
#include "util/http/endpoints.h"
#include "util/result/result.h"
#include "util/time/clock.h"

namespace quv::source {

struct SourceRequest {
    // "overview", "repo-readme", "commits", "releases", "files", "file" or
    // "external".
    std::string section;
    // Repository path for "files" and "file".
    std::string path;
    // The 40-digit commit every GitHub section but "overview" is read at.
    std::string revision;
    // History page, 1 to 500.
    std::uint32_t page { 0 };
    // Skip fresh cached copies.
    bool refresh { false };
};

// Where the reader goes: the cache base (the application support folder),
// the services and the clock that dates cached copies.
struct SourcePlaces {
    std::filesystem::path cache_base;
    util::http::Endpoints endpoints;
    const util::time::Clock& clock;
};

[[nodiscard]] Result<Envelope> read(
    const SourcePlaces& places, const core::Item& item, const SourceRequest& request);

} // namespace quv::source
