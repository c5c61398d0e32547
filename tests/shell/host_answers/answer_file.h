#pragma once

// What the host answers the page, kept where the page's tests read it: one
// TypeScript module per area under web/src/test/host-answers/written/, each
// answer a constant written `as const`, so that the page's type check sees
// every value as the host wrote it (a number stays a number, a word stays
// that word). A test records the answers of the real commands here and
// checks that the committed module is what the host answers now; with
// QUV_WRITE_HOST_ANSWERS=1 in the environment it writes the module instead.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dispatch/answer.h"

namespace quv::testing {

class AnswerFile {
public:
    // `area` names the module: web/src/test/host-answers/written/<area>.ts.
    explicit AnswerFile(std::string area)
        : m_area(std::move(area))
    {
    }

    // Every text of a later kept answer holds `to` in place of `from`: the
    // loopback peers' addresses change from run to run, the addresses the
    // application is built with do not.
    void replace_everywhere(std::string from, std::string to);

    // Keeps `answer` (a command's value or its failure) under `name`, a
    // TypeScript identifier that is not kept yet.
    void keep(const std::string& name, dispatch::AnswerValue answer);

    // The module's text.
    std::string text() const;

    // Writes the module when asked to, else compares it with the committed
    // one; a difference names the first line that differs and how to write
    // the module anew.
    ::testing::AssertionResult settle() const;

private:
    std::string m_area;
    std::vector<std::pair<std::string, std::string>> m_replacements;
    std::vector<std::pair<std::string, dispatch::AnswerValue>> m_answers;
};

} // namespace quv::testing
