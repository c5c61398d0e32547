/*
 * Records each call and then gives the answer the test has set, without checking a signature or
 * installing anything. Only check can be made to wait: a test holds it on another thread, waits
 * until it has begun and then releases it.
 */
#pragma once

// An updater facility whose answers the test sets, for driving the update
// commands through the dispatcher without a network or an installed copy.

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <vector>

#include "app_update/updater.h"

namespace quv::app_update {

class FakeUpdater final : public Updater {
public:
    // Announces that it has begun, then waits while hold_check is set. Waiting gives up the mutex,
    // so release_check can take it.
    Result<std::optional<Update>> check() override
    {
        std::unique_lock lock(m_mutex);
        ++checks;
        m_check_started = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !hold_check; });
        return check_answer;
    }

    quv::Status download(
        const Update& update, const std::filesystem::path& target, const ChunkCallback& on_chunk) override
    {
        downloads.push_back(update.version);
        // A failing answer creates no file and reports no pieces, though the call is still
        // recorded.
        if (!download_answer)
            return fail(download_answer.error());
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        for (std::size_t offset = 0; offset < download_answer->size(); offset += chunk) {
            auto piece = download_answer->substr(offset, chunk);
            file << piece;
            // Each call passes the size of this piece, not the running total, so adding up is left
            // to the receiver.
            on_chunk(piece.size(), declare_length ? std::optional(download_answer->size()) : std::nullopt);
        }
        // Closing writes out what is buffered, so the resize that follows works on the complete
        // file.
        file.close();
        if (grow_to)
            std::filesystem::resize_file(target, *grow_to);
        return {};
    }

    quv::Status verify(const Update& update, std::string_view archive) override
    {
        verified.emplace_back(update.version + ":" + std::string(archive));
        return verify_answer;
    }

    Result<std::optional<Update>> restore(const nlohmann::json& manifest) override
    {
        restored.push_back(manifest);
        return restore_answer;
    }

    quv::Status install(const Update& update, std::string_view archive) override
    {
        installed.emplace_back(update.version + ":" + std::string(archive));
        return install_answer;
    }

    bool stopped() const override { return stop; }

    // Lets a held check go on.
    void release_check()
    {
        std::lock_guard lock(m_mutex);
        hold_check = false;
        m_changed.notify_all();
    }

    // The flag is not reset, so this returns at once after a first check has begun.
    void wait_for_check()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_check_started; });
    }

    Result<std::optional<Update>> check_answer = std::optional<Update>();
    // Set this before the checking thread starts, since a test writes it without the mutex.
    bool hold_check { false };
    Result<std::string> download_answer = std::string("archive");
    std::size_t chunk { 16'384 };
    bool declare_length { true };
    // The downloaded file's size when set (a sparse file, written at once).
    std::optional<std::uint64_t> grow_to;
    quv::Status verify_answer;
    Result<std::optional<Update>> restore_answer = std::optional<Update>();
    quv::Status install_answer;
    // The quit stopped its transfers.
    bool stop { false };

    int checks { 0 };
    // These lists are not guarded by the mutex; read them once the command has answered.
    std::vector<std::string> downloads;
    std::vector<std::string> verified;
    std::vector<nlohmann::json> restored;
    std::vector<std::string> installed;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_check_started { false };
};

} // namespace quv::app_update
