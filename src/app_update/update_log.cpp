/*
 * Appends stamped lines to the update log and moves a log that has grown too large aside first.
 * Every failure is swallowed, so logging cannot stop an update.
 */
#include "app_update/update_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace quv::app_update {

std::string log_stamp(util::time::TimePoint now)
{
    // Adding half a second before flooring rounds to nearest: 07.499 becomes 07.999 and stays 07,
    // 07.500 becomes 08.000.
    auto seconds = std::chrono::floor<std::chrono::seconds>(now + std::chrono::milliseconds(500));
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", seconds);
}

void append_log(const std::filesystem::path& log, util::time::TimePoint now, std::string_view message)
{
    std::error_code error;
    auto size = std::filesystem::file_size(log, error);
    // The size is checked before the append, so the log can pass the limit by one line. A missing
    // log sets the error and skips the move; a failed move leaves the line going to the large log.
    if (!error && size > log_limit) {
        auto old = log;
        old += ".old";
        std::filesystem::rename(log, old, error);
    }
    int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return;
    std::string line = fmt::format("{} {}\n", log_stamp(now), message);
    std::string_view rest = line;
    // A write may take only part of the line, so the rest is retried.
    while (!rest.empty()) {
        auto written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
}

} // namespace quv::app_update
