#pragma once

// The checks of a paid skill upload and the body of its request. Every
// mistake is named here, before anything leaves the machine.

#include "site/error/site_error.h"
#include "site/upload/paid_submission.h"
#include "util/result/result.h"

#include <cstddef>
#include <string>

namespace quv::site::upload {

// Bytes of one file's content, of all files together, and of one decoded
// picture.
inline constexpr std::size_t max_file_bytes = 100'000;
inline constexpr std::size_t max_files_bytes = 400'000;
inline constexpr std::size_t max_picture_bytes = 400'000;

// Checks `submission` step by step (title, summary, price, agents, files,
// pictures, video, claims; the first failure is the answer) and writes the
// body of POST api/products as compact JSON with its keys in byte order:
// tooLarge above the product body cap. The submission is taken by value so
// that the file contents move into the body instead of being copied.
Result<std::string, error::SiteError> build(PaidSubmission submission);

} // namespace quv::site::upload
