#pragma once

// Picture files for window tests: a large PNG photo written from code, a
// PNG of given pixels, and the pixel size read back from the header of a
// PNG, JPEG or WebP file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quv::testing {

struct PictureSize {
    int width { 0 };
    int height { 0 };
};

// A `width` × `height` RGB PNG of soft colour gradients with a fine ripple,
// like a photo of a sky: a few megabytes at 4000 × 3000.
std::string png_photo(int width, int height);

// A PNG of `width` × `height` 8-bit RGB pixels, row by row.
std::string png_of_rgb(int width, int height, const std::vector<unsigned char>& rgb);

// The size a PNG, baseline or progressive JPEG, or WebP (lossy, lossless or
// extended) declares; none for anything else or a cut-off header.
std::optional<PictureSize> picture_size(std::string_view bytes);

} // namespace quv::testing
