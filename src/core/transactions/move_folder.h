#pragma once

#include <filesystem>

#include "util/result/result.h"

namespace quv::core {

// Renames a folder in one step and never replaces anything at the
// destination, even what appeared after the last check, on every file
// system (`rename_unless_taken`). A failure is told in the application's
// words: a destination taken meanwhile as "Hedef klasörde aynı adla bir
// klasör var. Dosyalar korundu.", a destination without room as
// `no_room_text` of its folder, a move refused for want of the right as
// `refusal_text` of `refusal_of_move`, anything else as "<from> klasörü <to>
// konumuna taşınamadı (<error name>)."
[[nodiscard]] Status move_folder(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace quv::core
