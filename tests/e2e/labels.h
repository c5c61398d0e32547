#pragma once

#include <string>

namespace quv::testing {

// A label as each language of the page writes it.
struct Label {
    std::string en;
    std::string tr;
};

// The label in `language` ("en" or "tr").
inline const std::string& in_language(const Label& label, const std::string& language)
{
    return language == "tr" ? label.tr : label.en;
}

} // namespace quv::testing
