#include "source/link/validate_link.h"

namespace quv::source {
namespace {

constexpr const char* not_a_link = "Geçersiz bağlantı.";
constexpr const char* https_only = "Yalnızca HTTPS kaynak bağlantıları açılabilir.";

} // namespace

Result<util::url::Url> validate_link(std::string_view text)
{
    auto parsed = util::url::Url::parse(text);
    if (!parsed) {
        // The parser knows only web schemes; any other well-formed scheme is
        // still an address, just not one we open.
        auto scheme = util::url::scheme_of(text);
        bool other_scheme = scheme && *scheme != "http" && *scheme != "https";
        return fail(other_scheme ? https_only : not_a_link);
    }
    if (parsed->scheme() != "https" || parsed->hostname().empty() || !parsed->username().empty()
        || !parsed->password().empty())
        return fail(https_only);
    return parsed;
}

} // namespace quv::source
