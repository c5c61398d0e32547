// Arbitrary tool output through the answer reader: it must end with an
// answer or none, whatever the bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "find_skill/agents/envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)quv::find_skill::agents::envelope::from_text(text, 0);
    return 0;
}
