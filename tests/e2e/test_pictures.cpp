/*
 * Builds PNG files in memory and reads picture sizes out of raw header bytes, without decoding any
 * pixels. Both writers lay out rows led by a filter byte and hand them to one function that
 * compresses them and wraps them in chunks. The reader goes by a file's leading bytes, not its
 * name, and passes JPEG and WebP to their own parsers. The byte readers check no bounds, so each
 * parser tests the length before it reads.
 */
#include "e2e/test_pictures.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace quv::testing {

namespace {

// Highest byte first, as PNG wants: 4000 is written as 00 00 0F A0.
void put_u32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The length counts the data alone, while the CRC covers type and data together, which is why the
// two are joined before it is computed.
void put_chunk(std::string& out, std::string_view type, std::string_view data)
{
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body.append(data);
    out.append(body);
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

// Goes through unsigned char because plain char may be signed: 0xFF would turn into a huge
// unsigned value and match no marker.
unsigned byte_at(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

unsigned big16(std::string_view bytes, std::size_t at)
{
    return byte_at(bytes, at) << 8 | byte_at(bytes, at + 1);
}

// Starts at the last byte, the highest one: A0 0F with a count of 2 gives 0x0FA0, or 4000.
unsigned little(std::string_view bytes, std::size_t at, int count)
{
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | byte_at(bytes, at + static_cast<std::size_t>(i));
    return value;
}

std::optional<PictureSize> jpeg_size(std::string_view bytes)
{
    // Skips the two bytes that the caller has already matched.
    std::size_t at = 2;
    while (at + 9 < bytes.size()) {
        if (byte_at(bytes, at) != 0xFF)
            return std::nullopt;
        unsigned marker = byte_at(bytes, at + 1);
        // A marker may be preceded by extra FF bytes; moving on by one tries the next FF as its
        // start.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // C0 to CF start a frame and carry its size, except C4, C8 and CC, which are not frame
        // headers. Height is stored before width.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return PictureSize { static_cast<int>(big16(bytes, at + 7)), static_cast<int>(big16(bytes, at + 5)) };
        // The segment length includes its own two bytes but not the marker: a length of 16 at
        // offset 2 leads to offset 20.
        at += 2 + big16(bytes, at + 2);
    }
    return std::nullopt;
}

std::optional<PictureSize> webp_size(std::string_view bytes)
{
    auto chunk = bytes.substr(12, 4);
    // Only the low 14 bits of each field are the size; the top two are a scaling hint and are
    // masked off.
    if (chunk == "VP8 " && bytes.size() >= 30 && byte_at(bytes, 23) == 0x9D && byte_at(bytes, 24) == 0x01
        && byte_at(bytes, 25) == 0x2A)
        return PictureSize { static_cast<int>(little(bytes, 26, 2) & 0x3FFF),
            static_cast<int>(little(bytes, 28, 2) & 0x3FFF) };
    if (chunk == "VP8L" && bytes.size() >= 25 && byte_at(bytes, 20) == 0x2F) {
        // Both sizes are stored less one, in 14 bits each, width lowest: a width of 4000 is held
        // as 3999.
        auto bits = little(bytes, 21, 4);
        return PictureSize { static_cast<int>((bits & 0x3FFF) + 1), static_cast<int>(((bits >> 14) & 0x3FFF) + 1) };
    }
    if (chunk == "VP8X" && bytes.size() >= 30)
        return PictureSize { static_cast<int>(little(bytes, 24, 3) + 1), static_cast<int>(little(bytes, 27, 3) + 1) };
    return std::nullopt;
}

// A PNG of `height` rows of 8-bit RGB, each row led by its filter byte.
std::string png_of_rows(int width, int height, const std::vector<unsigned char>& raw)
{
    // `compressBound` gives the worst case to allocate; `compress2` then puts the real length in
    // `packed_size`, and the string is cut to it.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed.resize(packed_size);

    std::string header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", "");
    return png;
}

} // namespace

// `rgb` must hold 3 × width × height bytes, since rows are copied by offset. Filter byte 0 means
// the row is stored as it is, so a 2 × 1 picture gives 7 raw bytes.
std::string png_of_rgb(int width, int height, const std::vector<unsigned char>& rgb)
{
    const auto row = 3 * static_cast<std::size_t>(width);
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + row));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(y * row),
            rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    return png_of_rows(width, height, raw);
}

std::string png_photo(int width, int height)
{
    // Each row starts with the "sub" filter: a pixel is stored as its
    // difference from the one on its left, so soft gradients pack small.
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(1);
        // Reset for each row, because PNG takes the pixel left of the first one as zero.
        unsigned char left[3] = { 0, 0, 0 };
        for (int x = 0; x < width; ++x) {
            // With the ripple between -1 and 1, the three channels stay within 40 to 220, 70 to
            // 230 and 110 to 230, so the casts to a byte never overflow.
            double ripple = std::sin(x / 40.0) * std::cos(y / 55.0);
            unsigned char pixel[3] = {
                static_cast<unsigned char>(40 + 180.0 * x / width),
                static_cast<unsigned char>(90 + 120.0 * y / height + 20 * ripple),
                static_cast<unsigned char>(200 - 60.0 * (x + y) / (width + height) + 30 * ripple),
            };
            for (int c = 0; c < 3; ++c) {
                // The difference wraps modulo 256, and the reader's addition wraps back: 190 after
                // 200 is stored as 246.
                raw.push_back(static_cast<unsigned char>(pixel[c] - left[c]));
                left[c] = pixel[c];
            }
        }
    }
    return png_of_rows(width, height, raw);
}

std::optional<PictureSize> picture_size(std::string_view bytes)
{
    // Height ends at byte 23, hence the minimum of 24.
    if (bytes.size() >= 24 && bytes.starts_with("\x89PNG\r\n\x1a\n") && bytes.substr(12, 4) == "IHDR") {
        auto big32 = [&](std::size_t at) { return static_cast<int>(big16(bytes, at) << 16 | big16(bytes, at + 2)); };
        return PictureSize { big32(16), big32(20) };
    }
    if (bytes.size() >= 4 && bytes.starts_with("\xFF\xD8"))
        return jpeg_size(bytes);
    if (bytes.size() >= 16 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return webp_size(bytes);
    return std::nullopt;
}

} // namespace quv::testing
