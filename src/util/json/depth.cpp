#include "util/json/depth.h"

#include <cstring>
#include <utility>
#include <vector>

namespace quv::util::json {

std::optional<std::size_t> too_deep_at(std::string_view text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::size_t depth = 0;
    for (const char* at = begin; at < end; ++at) {
        switch (*at) {
        case '"':
            // Strings make up most of a document: jump from quote to quote.
            for (++at; at < end; ++at) {
                at = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
                if (at == nullptr)
                    return std::nullopt;
                std::size_t backslashes = 0;
                for (const char* back = at; back > begin && back[-1] == '\\'; --back)
                    ++backslashes;
                if (backslashes % 2 == 0)
                    break;
            }
            if (at >= end)
                return std::nullopt;
            break;
        case '[':
        case '{':
            if (++depth > max_depth)
                return static_cast<std::size_t>(at - begin);
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

bool too_deep(const nlohmann::json& value)
{
    std::vector<std::pair<const nlohmann::json*, std::size_t>> open { { &value, 0 } };
    while (!open.empty()) {
        auto [current, depth] = open.back();
        open.pop_back();
        if (!current->is_structured())
            continue;
        if (depth + 1 > max_depth)
            return true;
        for (const auto& member : *current)
            open.emplace_back(&member, depth + 1);
    }
    return false;
}

} // namespace quv::util::json
