/*
 * Runs an update state inside a temporary folder, with a hand-moved clock and replaceable answers
 * about the installation. Files are laid out with write or cache_download, start_update then
 * builds the state from folder, probe and clock, and read shows what is on disk. A test that needs
 * other probe answers sets them before start_update passes the probe on.
 */
#pragma once

// An update state over a temporary support folder, with a set clock and an
// installed, writable copy of the application unless a test says otherwise.

#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "app_update/app_update.h"
#include "support/temp_folder.h"
#include "util/time/clock.h"

namespace quv::app_update {

class UpdateFixture : public ::testing::Test {
protected:
    // 2026-03-01T09:05:07Z
    static constexpr std::int64_t start_millis = 1772355907000;

    // The running version must parse, since the result is dereferenced unchecked. The clock goes
    // in as a shared pointer, so moving it later also reaches the started state.
    std::shared_ptr<AppUpdate> start_update(std::string_view running = "0.8.3")
    {
        return AppUpdate::start(folder.path(), *parse(running), probe, clock);
    }

    std::filesystem::path path(std::string_view name) const { return folder.path() / name; }
    std::filesystem::path updates() const { return folder.path() / "updates"; }

    void write(const std::filesystem::path& file, std::string_view text)
    {
        // An output stream creates a file but no folders, so the parents have to exist first.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::string read(const std::filesystem::path& file) const
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // A cached download of `version` as the download would store it.
    void cache_download(std::string_view version, std::string_view notes = "Fixes")
    {
        // The canonical text names the version while "raw" keeps the spelling given: "v0.8.4" is
        // stored as version "0.8.4" with raw version "v0.8.4".
        auto parsed = *parse(version);
        write(updates() / bundle_file_name(parsed), "archive");
        write(updates() / "pending.json",
            nlohmann::json { { "version", parsed.text() }, { "notes", notes }, { "date", nullptr },
                { "file", bundle_file_name(parsed) }, { "raw", { { "version", version } } } }
                .dump());
    }

    testing::TempFolder folder;
    std::shared_ptr<util::time::ManualClock> clock
        = std::make_shared<util::time::ManualClock>(util::time::from_unix_millis(start_millis));
    std::optional<std::string_view> reason;
    SupportProbe probe {
        .executable = [] { return std::optional<std::filesystem::path>(); },
        .writable = [](const std::filesystem::path&) { return true; },
        .exchanges = [](const std::filesystem::path&) { return true; },
    };
};

} // namespace quv::app_update
