/*
 * Reads a file that may be absent, as a string or as FileBytes. Both functions hand their reader
 * to read_if_present, which turns a missing file into none.
 */
#include "core/files/read_optional.h"

#include "core/files/open_regular.h"

namespace quv::core {

namespace {

template<typename Bytes, typename Read>
Result<std::optional<Bytes>> read_if_present(const std::filesystem::path& path, Read read)
{
    auto file = QUV_TRY(open_regular(path));
    if (!file)
        return std::optional<Bytes>();
    // The cap is passed explicitly because default arguments are lost when a function is passed as
    // a value.
    return std::optional<Bytes>(QUV_TRY(read(*file, path, read_cap)));
}

} // namespace

Result<std::optional<std::string>> read_optional(const std::filesystem::path& path)
{
    return read_if_present<std::string>(path, read_whole);
}

Result<std::optional<FileBytes>> read_optional_bytes(const std::filesystem::path& path)
{
    return read_if_present<FileBytes>(path, read_whole_bytes);
}

} // namespace quv::core
