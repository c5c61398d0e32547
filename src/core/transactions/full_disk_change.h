#pragma once

// A change of an agent's files that found no room says which folder's disk
// is full, or that the user's quota on it is used up, and whether the
// agent's files changed: before its one step they stayed as they were; after
// it they changed, and only the record waits for room.

#include <filesystem>
#include <string>

#include "util/result/result.h"

namespace quv::core::transactions {

// A failure told by `no_room_text` becomes "<folder> klasörünün bulunduğu
// diskte yer kalmadı. <file> ayar dosyasına dokunulmadı.", or for a used-up
// quota "<folder> klasörünün bulunduğu diskte kotan doldu. <file> ayar
// dosyasına dokunulmadı."; anything else passes as it is. A failure after
// the step (`record_waits_text`) is told otherwise and passes too.
[[nodiscard]] Status told_file_unchanged(Status status, const std::filesystem::path& file);

// The failure of a change made in the agent's files whose record could not
// be saved, which the next start or change completes. A save that met a full
// disk: "<folder> klasörünün bulunduğu diskte yer kalmadı. <changed>
// değiştirildi; QUV skills kurulum kaydını diskte yer açılınca yazacak.";
// a used-up quota: "<folder> klasörünün bulunduğu diskte kotan doldu.
// <changed> değiştirildi; QUV skills kurulum kaydını kotanda yer açılınca
// yazacak."; any other failure: "Agent changes were saved. QUV will recover
// the installation record when storage is writable: " and the save's text.
[[nodiscard]] std::string record_waits_text(
    const std::string& save_error, const std::filesystem::path& changed);

} // namespace quv::core::transactions
