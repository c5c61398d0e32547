#pragma once

#include <filesystem>
#include <string>

#include "util/result/result.h"

namespace quv::core {

// The fingerprint of an installed skill folder: 64 lower-case hexadecimal
// digits over its regular files' paths and contents, so that a change to any
// file, its name or its place shows. File times, modes and empty folders do
// not count. A symbolic link anywhere inside is refused, since a skill that
// reaches outside its folder cannot be vouched for.
//
// Each file enters as the length of its path (8 bytes, big-endian), the path
// ("/"-separated, relative to the folder) and the SHA-256 of its contents, in
// path order compared component by component. Lengths and per-file digests
// keep the encoding unambiguous: no two different trees feed the same bytes.
// An empty folder hashes to the SHA-256 of no input.
[[nodiscard]] Result<std::string> tree_hash(const std::filesystem::path& folder);

} // namespace quv::core
