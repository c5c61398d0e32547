#pragma once

// A change of an agent's file that met a full disk stopped before its one
// step: while the copy, the records and the new file were written, the
// agent's file stayed as it was, and the failure says so.

#include <filesystem>

#include "util/result/result.h"

namespace quv::core::transactions {

// A failure told by `full_disk_text` becomes "<folder> klasörünün bulunduğu
// diskte yer kalmadı. <file> ayar dosyasına dokunulmadı."; anything else
// passes as it is. A failure after the step (the store not saved) is told
// otherwise and passes too.
[[nodiscard]] Status told_file_unchanged(Status status, const std::filesystem::path& file);

} // namespace quv::core::transactions
