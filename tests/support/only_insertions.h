#pragma once

// Whether an edit only inserted text: for the editors of agent files, which
// keep every byte of the user's file where it was.

#include <string>

#include <gtest/gtest.h>

namespace quv::testing {

// Splits `after` into the original bytes and at most two inserted runs
// (a separator such as a comma, then the entry) and checks that the
// original bytes are all there, in order.
inline void expect_only_insertions(
    const std::string& before, const std::string& after, const std::string& name)
{
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
        && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    auto kept = before.substr(prefix, before.size() - prefix - suffix);
    auto added = after.substr(prefix, after.size() - prefix - suffix);
    auto at = added.find(kept);
    ASSERT_NE(at, std::string::npos) << "original bytes moved or changed:\n" << added;
    auto first = added.substr(0, at);
    auto second = added.substr(at + kept.size());
    if (kept.empty()) {
        EXPECT_NE(added.find(name), std::string::npos);
        return;
    }
    // The first run may be a lone separator; the entry is in one of them.
    EXPECT_TRUE(first.find(name) != std::string::npos || second.find(name) != std::string::npos) << added;
    if (first.find(name) == std::string::npos)
        EXPECT_LE(first.size(), 1u) << "unexpected change before the entry: [" << first << "]";
    else
        EXPECT_TRUE(second.empty()) << "unexpected change after the entry: [" << second << "]";
}

} // namespace quv::testing
