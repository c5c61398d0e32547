/*
 * Turns the created-files list in a state folder into a Registry and back. Loading reads the
 * bytes, parses them as JSON and checks the type of each part; the first part that does not fit
 * rejects the whole list, so a partly read registry is never returned. Saving writes named fields,
 * while parsing also takes the same data as arrays, told apart by position. A save writes the
 * whole list anew from the Registry it is given.
 */
#include "core/created/registry_file.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "core/files/os_error.h"
#include "core/files/read_optional.h"
#include "core/files/write_atomic.h"
#include "util/json/read.h"
#include "util/json/write.h"

namespace quv::core::created {

namespace {

constexpr const char* file_name = "created.json";

Result<std::vector<std::filesystem::path>> read_dirs(const nlohmann::json& value)
{
    if (!value.is_array())
        return fail("`dirs` is not a list");
    std::vector<std::filesystem::path> dirs;
    for (const auto& dir : value) {
        if (!dir.is_string())
            return fail("a folder is not a text");
        dirs.emplace_back(dir.get<std::string>());
    }
    return dirs;
}

Result<CreatedFile> read_file(const nlohmann::json& value)
{
    // Both stay null until found, so the checks below treat the object and array forms alike.
    // ["a", "b"] gives path a and before b, ["a"] leaves before unset, and an empty or three-item
    // array leaves path null and fails.
    const nlohmann::json* path = nullptr;
    const nlohmann::json* before = nullptr;
    if (value.is_object()) {
        if (value.contains("path"))
            path = &value["path"];
        if (value.contains("before"))
            before = &value["before"];
    } else if (value.is_array() && !value.empty() && value.size() <= 2) {
        path = &value[0];
        if (value.size() == 2)
            before = &value[1];
    }
    if (!path || !path->is_string())
        return fail("a file record has no `path` text");
    CreatedFile file { path->get<std::string>(), std::nullopt };
    // An absent `before` and an explicit null both leave the field unset, whereas an empty text is
    // kept as a value.
    if (before && before->is_string())
        file.before = before->get<std::string>();
    else if (before && !before->is_null())
        return fail("`before` is neither a text nor null");
    return file;
}

Result<Registry> parse_registry(std::string_view text)
{
    auto value = QUV_TRY(util::json::read_text<nlohmann::json>(text));
    // These point into `value`, which must outlive them. The key is looked for first because
    // indexing a non-const object inserts a null for a missing one, which would then fail as not a
    // list.
    const nlohmann::json* dirs = nullptr;
    const nlohmann::json* files = nullptr;
    if (value.is_object()) {
        if (value.contains("dirs"))
            dirs = &value["dirs"];
        if (value.contains("files"))
            files = &value["files"];
    } else if (value.is_array() && value.size() <= 2) {
        if (!value.empty())
            dirs = &value[0];
        if (value.size() == 2)
            files = &value[1];
    } else {
        return fail("not a created-files record");
    }
    Registry registry;
    // A missing part leaves its vector empty, so {} and [] both give an empty registry.
    if (dirs)
        registry.dirs = QUV_TRY(read_dirs(*dirs));
    if (files) {
        if (!files->is_array())
            return fail("`files` is not a list");
        for (const auto& file : *files)
            registry.files.push_back(QUV_TRY(read_file(file)));
    }
    return registry;
}

// Keeps a damaged list under another name, so that the next save does not
// destroy records that someone may still recover by hand.
Status set_aside(const std::filesystem::path& path, const std::string& reason)
{
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                       .count();
    auto kept = path;
    kept += fmt::format(".damaged-{}", seconds);
    std::error_code error;
    // With an error_code the rename reports failure as a value instead of throwing.
    std::filesystem::rename(path, kept, error);
    if (error)
        return fail(os_error_text(error));
    std::fprintf(stderr,
        "QUV skills could not read its created-files list (%s); kept it as %s and started a new one.\n",
        reason.c_str(), kept.c_str());
    return {};
}

} // namespace

Result<Registry> load_registry(const std::filesystem::path& state_dir, Damaged damaged)
{
    auto path = state_dir / file_name;
    auto bytes = QUV_TRY(read_optional(path));
    if (!bytes)
        return Registry {};
    auto registry = parse_registry(*bytes);
    if (registry)
        return registry;
    // A failed move is returned as an error, so the caller gets no empty registry to save over the
    // damaged list.
    if (damaged == Damaged::set_aside)
        QUV_TRY(set_aside(path, registry.error()));
    return Registry {};
}

Status save_registry(const std::filesystem::path& state_dir, const Registry& registry)
{
    util::json::Ordered out = util::json::Ordered::object();
    out["dirs"] = util::json::Ordered::array();
    for (const auto& dir : registry.dirs)
        out["dirs"].push_back(dir.string());
    out["files"] = util::json::Ordered::array();
    for (const auto& file : registry.files) {
        util::json::Ordered entry = util::json::Ordered::object();
        entry["path"] = file.path.string();
        // A default-built JSON value is null, which read_file takes back as no `before`.
        entry["before"] = file.before ? util::json::Ordered(*file.before) : util::json::Ordered();
        out["files"].push_back(std::move(entry));
    }
    return write_atomic(state_dir / file_name, util::json::to_text(out, util::json::Layout::pretty));
}

} // namespace quv::core::created
