#pragma once

#include <string>

namespace quv::tools {

// The JSON document of data/unicode-classes.json as this build's ICU gives
// it: for each class a flat list of first and last code points of its
// ranges, and the Unicode version under "unicode" as [major, minor, update].
std::string unicode_classes_json();

} // namespace quv::tools
