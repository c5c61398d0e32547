#pragma once

// The property every editor must keep: adding an entry to a document it
// accepts and removing it again gives back the document byte for byte.

#include <string>
#include <string_view>

namespace quv::core::fuzzing {

// Aborts (so that the fuzzer reports the input) when the property breaks.
void check_roundtrip(std::string_view text, const std::string& format);

} // namespace quv::core::fuzzing
