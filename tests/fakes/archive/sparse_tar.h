#pragma once

// A tar archive (uncompressed) of one GNU sparse entry ('S'), written byte
// by byte: libarchive's writer makes no such entry, least of all one whose
// block map reaches past the size it declares.

#include <cstdint>
#include <string>
#include <vector>

namespace quv::fakes {

struct SparseBlock {
    std::uint64_t offset;
    std::uint64_t length;
};

// `name` declaring `real_size` bytes, with up to four blocks whose data
// follow one another in `data`.
std::string gnu_sparse_tar(const std::string& name, std::uint64_t real_size,
    const std::vector<SparseBlock>& blocks, const std::string& data);

} // namespace quv::fakes
