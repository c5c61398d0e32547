/*
 * Puts new contents in place by filling and flushing a temporary file first and renaming it last,
 * so that a failure at an earlier step only drops the `StagedWrite`, whose file then removes
 * itself.
 */
#include "core/files/write_atomic.h"

#include "core/files/flagged_rename.h"

namespace quv::core {

Status write_atomic(const std::filesystem::path& target, std::string_view bytes)
{
    auto folder = QUV_TRY(folder_for(target));
    return QUV_TRY(StagedWrite::create(folder, bytes)).commit(target);
}

Result<StagedWrite> StagedWrite::create(const std::filesystem::path& folder, std::string_view bytes)
{
    auto file = QUV_TRY(TemporaryFile::create(folder));
    QUV_TRY(file->fill(bytes));
    return StagedWrite(std::move(file));
}

Status StagedWrite::commit(const std::filesystem::path& target)
{
    const auto& path = m_file->path();
    if (int error = rename_over(path, target); error != 0)
        return fail(persist_failure_text(path, target, error));
    // Must follow the successful rename, or the destructor would still try to remove the file by
    // its old name.
    m_file->set_persisted();
    flush_folder(target.parent_path());
    return {};
}

void remove_leftover_temporaries(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        const auto& entry = *listing;
        std::error_code status_error;
        // `is_regular_file` follows links, so the second test keeps a link to a regular file out.
        // `status_error` is separate from `error` so that one bad entry does not end the loop.
        if (entry.is_regular_file(status_error) && !entry.is_symlink(status_error)
            && is_temporary_name(entry.path().filename().native()))
            fs::remove(entry.path(), status_error);
    }
}

} // namespace quv::core
