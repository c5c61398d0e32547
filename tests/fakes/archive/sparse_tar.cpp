#include "fakes/archive/sparse_tar.h"

#include <cstdio>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace quv::fakes {

namespace {

constexpr std::size_t block_size = 512;

// An octal number filling `width - 1` digits and a NUL, as tar writes it.
void put_octal(std::string& header, std::size_t at, std::size_t width, std::uint64_t value)
{
    std::string digits(width - 1, '0');
    for (auto position = digits.rbegin(); position != digits.rend() && value != 0; ++position, value >>= 3)
        *position = static_cast<char>('0' + (value & 7));
    if (value != 0)
        throw std::invalid_argument("number too large for its tar field");
    header.replace(at, width - 1, digits);
}

void put_text(std::string& header, std::size_t at, const std::string& text)
{
    header.replace(at, text.size(), text);
}

} // namespace

std::string gnu_sparse_tar(const std::string& name, std::uint64_t real_size,
    const std::vector<SparseBlock>& blocks, const std::string& data)
{
    if (name.size() >= 100 || blocks.size() > 4)
        throw std::invalid_argument("a name or block map the old GNU header cannot hold");
    std::string header(block_size, '\0');
    put_text(header, 0, name);
    put_octal(header, 100, 8, 0644);
    put_octal(header, 108, 8, 0);
    put_octal(header, 116, 8, 0);
    put_octal(header, 124, 12, data.size());
    put_octal(header, 136, 12, 0);
    header[156] = 'S';
    put_text(header, 257, std::string("ustar  ", 7));
    // The block map: four (offset, length) pairs from byte 386, then the
    // "more maps follow" flag and the size the file declares.
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        put_octal(header, 386 + index * 24, 12, blocks[index].offset);
        put_octal(header, 386 + index * 24 + 12, 12, blocks[index].length);
    }
    put_octal(header, 483, 12, real_size);
    // The checksum counts its own field as spaces.
    std::memset(header.data() + 148, ' ', 8);
    auto sum = std::accumulate(header.begin(), header.end(), 0U,
        [](unsigned total, char byte) { return total + static_cast<unsigned char>(byte); });
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "%06o", sum);
    std::memcpy(header.data() + 148, checksum, 7);

    std::string archive = header + data;
    archive.resize((archive.size() + block_size - 1) / block_size * block_size, '\0');
    archive.append(2 * block_size, '\0');
    return archive;
}

} // namespace quv::fakes
