#pragma once

// What the program prints on the terminal when it cannot start. The terminal
// speaks English; a failure the back end words in Turkish follows on its own
// line, unchanged, because scripts and the window tests look for that text.

#include <string>
#include <string_view>

namespace quv::shell {

inline constexpr std::string_view already_running_text = "QUV skills zaten çalışıyor.";
inline constexpr std::string_view home_missing_text = "Kullanıcı klasörü bulunamadı.";

// One or two lines, without the final newline.
std::string start_failure_lines(std::string_view failure);

} // namespace quv::shell
