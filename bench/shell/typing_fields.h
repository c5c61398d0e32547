#pragma once

// The text fields the typing benchmark types into: where each one is, what
// is typed, and how the page is brought to the view it is typed in.

#include <functional>
#include <string>
#include <vector>

#include "e2e/desktop_run.h"

namespace quv::bench {

struct TypingField {
    // The name the figures are printed under.
    std::string name;
    // The CSS selector of the field.
    std::string css;
    // What is typed into it, from empty.
    std::string text;
    // Whether the field shows only once signed in (else only signed out).
    bool signed_in { false };
    // Brings the page to the view the field is typed in; the reason when it could not.
    std::function<std::string(testing::DesktopRun&)> show;
    // A script expression, true once that view has settled with the field
    // empty: what the field's text starts (a query, a list) is done.
    std::string settled;
};

// Every field, the signed-out ones first, reached through the page's labels
// in `language` ("en" or "tr").
std::vector<TypingField> typing_fields(const std::string& language);

} // namespace quv::bench
