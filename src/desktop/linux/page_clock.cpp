#include "desktop/linux/page_clock.h"

#include <string>

#include <fmt/format.h>

#include "util/time/clock.h"

namespace quv::desktop::linux_host {
namespace {

// `Date` in its place, shifted by {0} milliseconds. A subclass of `Date`
// still builds on it, `instanceof Date` and `Date.prototype` hold, and a
// date given its time keeps that time.
constexpr const char* shifted_date_script = R"((() => {{
  const Real = Date;
  const shift = {0};
  const now = () => Real.now() + shift;
  function Shifted(...given) {{
    if (new.target === undefined) return new Real(now()).toString();
    return Reflect.construct(Real, given.length === 0 ? [now()] : given, new.target);
  }}
  Object.defineProperty(Shifted, "name", {{ value: "Date" }});
  Object.defineProperty(Shifted, "length", {{ value: Real.length }});
  Shifted.prototype = Real.prototype;
  Object.defineProperty(Real.prototype, "constructor", {{ value: Shifted, writable: true, configurable: true }});
  Shifted.now = now;
  Shifted.parse = Real.parse;
  Shifted.UTC = Real.UTC;
  globalThis.Date = Shifted;
}})();)";

} // namespace

void set_page_clock(WebKitUserContentManager* content, util::time::TimePoint start)
{
    // Taken once, so that a page loaded again goes on from where the last
    // one was rather than back to the start.
    auto shift = util::time::unix_millis(start) - util::time::unix_millis(util::time::SystemClock().now());
    std::string script = fmt::format(shifted_date_script, shift);
    WebKitUserScript* shifting = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, shifting);
    webkit_user_script_unref(shifting);
}

} // namespace quv::desktop::linux_host
