/*
 * Size and count ceilings for archives, with the step sizes for reading and progress; byte values
 * are whole binary multiples, such as 40 * 1,048,576 = 41,943,040 for a registry package.
 */
#pragma once

#include <cstdint>

namespace quv::core::archive_limits {

inline constexpr std::uint64_t github_archive_bytes = 104'857'600;
inline constexpr std::uint64_t registry_package_bytes = 41'943'040;
inline constexpr std::uint64_t download_progress_step = 524'288;
inline constexpr std::uint64_t read_piece = 65'536;
inline constexpr std::uint64_t entries = 50'000;
inline constexpr std::uint64_t file_bytes = 20'971'520;
inline constexpr std::uint64_t total_bytes = 83'886'080;
inline constexpr std::uint64_t meta_file_bytes = 65'536;

} // namespace quv::core::archive_limits
