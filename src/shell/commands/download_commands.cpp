/*
 * Writes text handed over by the page into a new file in one fixed folder. The wanted name is
 * first cleaned byte by byte, then tried with rising numbers until an exclusive create succeeds.
 * The text goes out through that same descriptor, and a failed write unlinks the partial file
 * before the error is answered. The command handler only reads the arguments and turns the result
 * into an answer.
 */
#include "shell/commands/download_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "core/files/file_descriptor.h"

namespace quv::shell {

using dispatch::Answer;
using dispatch::Arguments;
using dispatch::CommandContext;
using dispatch::Dispatcher;

namespace {

constexpr std::size_t name_limit = 120;
constexpr int tries = 1000;

bool kept(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
        || c == '_';
}

// Number 1 stands for the plain name. From 2 on the number goes before the last dot, so "skill.md"
// becomes "skill (2).md" and "a.tar.gz" becomes "a.tar (2).gz".
std::string numbered(const std::string& name, int number)
{
    if (number == 1)
        return name;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return fmt::format("{} ({})", name, number);
    return fmt::format("{} ({}){}", name.substr(0, dot), number, name.substr(dot));
}

Status write_all(int fd, std::string_view text, const std::filesystem::path& path)
{
    // One write may take only part of the text, so the loop drops what was taken and goes on with
    // the rest; an interrupted call is simply repeated.
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(fmt::format("{}: {}", path.string(), std::generic_category().message(errno)));
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

} // namespace

std::string clean_download_name(std::string_view name)
{
    std::string cleaned;
    for (char c : name)
        cleaned += kept(c) ? c : '-';
    // Dots are stripped after the replacement: "../a" becomes "..-a" and then "-a". Doing it
    // before the cut keeps leading dots from using up the limit.
    while (!cleaned.empty() && cleaned.front() == '.')
        cleaned.erase(cleaned.begin());
    if (cleaned.size() > name_limit)
        cleaned.resize(name_limit);
    return cleaned.empty() ? std::string("download") : cleaned;
}

Result<std::filesystem::path> save_download(
    const std::filesystem::path& folder, std::string_view name, std::string_view text)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail(fmt::format("{}: {}", folder.string(), error.message()));
    std::string base = clean_download_name(name);
    for (int number = 1; number <= tries; ++number) {
        std::filesystem::path path = folder / numbered(base, number);
        // O_EXCL makes the test for a free name and the creation one step, so two saves at the
        // same time cannot take the same file. A taken name moves on to the next number; any other
        // error ends the search.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(fmt::format("{}: {}", path.string(), std::generic_category().message(errno)));
        }
        core::FileDescriptor file(fd);
        if (auto written = write_all(fd, text, path); !written) {
            ::unlink(path.c_str());
            return fail(written.error());
        }
        return path;
    }
    return fail(fmt::format("{}: too many files named {}", folder.string(), base));
}

Status bind_download_commands(Dispatcher& dispatcher, std::filesystem::path folder)
{
    return dispatcher.bind(
        "save_download", [folder = std::move(folder)](const Arguments& args, CommandContext&) {
            auto saved = save_download(folder, args.text("name"), args.text("text"));
            if (!saved)
                return Answer::failure_text(saved.error());
            return Answer::success(saved->string());
        });
}

} // namespace quv::shell
