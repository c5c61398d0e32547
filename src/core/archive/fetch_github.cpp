/*
 * Downloads one revision's zip into memory through a client made for that call. The sink refuses
 * bad answers early and drives the progress reports, and its record of whether an answer had begun
 * helps word a failed transfer. Size is limited twice, by the sink for an announced length and by
 * the client's cap for the body read.
 */
#include "core/archive/fetch_github.h"

#include <fmt/format.h>

#include "core/archive/archive_limits.h"
#include "core/archive/download_sink.h"
#include "util/http/client.h"
#include "util/http/failure_text.h"

namespace quv::core {

using namespace std::chrono_literals;

namespace {

// How the failures name the archive host: the user knows it as GitHub.
constexpr std::string_view github = "GitHub";

} // namespace

Result<std::string> fetch_github_archive(const util::http::Endpoints& endpoints, std::string_view repository,
    std::string_view revision, const ProgressSink& progress)
{
    progress("download", "Sabit sürüm GitHub üzerinden indiriliyor", 0, std::nullopt);
    auto client = QUV_TRY(util::http::Client::create({
        .user_agent = "quvskills-desktop/0.2",
        .total_timeout = 120s,
        .low_speed = util::http::stall_limit,
        .body_cap = archive_limits::github_archive_bytes,
        .ca_file = endpoints.ca_file,
    }));
    std::string url = fmt::format("{}/{}/zip/{}", endpoints.github_archive, repository, revision);

    DownloadSink sink(archive_limits::github_archive_bytes,
        [](int status) { return util::http::refusal_text(github, status); });
    std::uint64_t reported = 0;
    // The callback holds references to locals, which is sound because send finishes within this
    // function.
    sink.on_piece([&](std::uint64_t received) {
        // Small pieces are added up: with pieces of 65,536 bytes the eighth reaches 524,288 and is
        // reported, the next report comes at 1,048,576. A remainder below the step shows only in
        // the "extract" report.
        if (received - reported < archive_limits::download_progress_step)
            return;
        progress("download", "Arşiv indiriliyor", received, sink.announced());
        reported = received;
    });
    auto response = client.send({ .url = url }, sink);
    if (!response)
        return fail(util::http::failure_text(response.error(), github, sink.begun()));
    if (response->truncated)
        return fail(archive_too_large);

    // The size must be read here, before the return moves the bytes out.
    progress("extract", "Skill ve yardımcı dosyalar doğrulanıyor", sink.bytes().size(), sink.announced());
    return std::move(sink.bytes());
}

} // namespace quv::core
