/*
 * Turns JSON values into text through one dump shared by both kinds.
 */
#include "util/json/write.h"

namespace quv::util::json {

namespace {

template<typename Json> std::string dump(const Json& value, Layout layout)
{
    // Invalid UTF-8 is replaced instead of throwing; -1 means no line breaks.
    return value.dump(layout == Layout::pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::string to_text(const Ordered& value, Layout layout)
{
    return dump(value, layout);
}
std::string to_text(const nlohmann::json& value, Layout layout)
{
    return dump(value, layout);
}

} // namespace quv::util::json
