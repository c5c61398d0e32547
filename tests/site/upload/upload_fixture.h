#pragma once

// A paid submission that passes every check, and the tiny pictures under
// tests/fixtures/upload as data URLs, for the tables that break one part.

#include "site/upload/paid_submission.h"
#include "support/test_paths.h"
#include "util/crypto/base64.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace quv::site::upload {

inline std::string fixture_bytes(std::string_view name)
{
    std::ifstream file(testing::source_path("tests/fixtures/upload") / name, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

inline std::string data_url(std::string_view type, std::string_view bytes)
{
    return "data:" + std::string(type) + ";base64," + util::crypto::base64_encode(bytes);
}

inline PaidSubmission valid_submission()
{
    PaidSubmission submission;
    submission.title = "PDF kit";
    submission.summary = "Reads PDF files well";
    submission.price = 50;
    submission.agents = { "claude" };
    submission.files = { { "SKILL.md", "# PDF kit" } };
    return submission;
}

} // namespace quv::site::upload
