/*
 * Builds the whole failure page as one string, with its style inline, so that it needs nothing
 * from the network that may just have failed.
 */
#include "desktop/linux/flow_failure_page.h"

#include <fmt/format.h>

namespace quv::desktop::linux_host {
namespace {

struct FailureTexts {
    std::string_view lang;
    std::string_view heading;
    std::string_view advice;
    std::string_view close;
};

constexpr FailureTexts english { "en", "This page could not be loaded",
    "Check your internet connection, then try again.", "Close" };
constexpr FailureTexts turkish { "tr", "Bu sayfa yüklenemedi", "İnternet bağlantını denetle, sonra yeniden dene.",
    "Kapat" };

} // namespace

std::string flow_failure_page(std::string_view language)
{
    // Only the exact string "tr" picks Turkish; "tr-TR" would give English.
    const FailureTexts& texts = language == "tr" ? turkish : english;
    // Doubled braces come out as single ones in the style sheet. The texts go in unescaped, so
    // they must hold no characters that HTML treats as markup. The heading fills both the title
    // and the h1.
    return fmt::format(R"(<!doctype html>
<html lang="{0}"><head><meta charset="utf-8"><title>{1}</title>
<style>
:root {{ color-scheme: light dark; font-family: system-ui, sans-serif; }}
body {{ margin: 0; min-height: 100vh; display: grid; place-items: center; }}
main {{ max-width: 22rem; padding: 1.5rem; text-align: center; }}
h1 {{ font-size: 1.15rem; margin: 0 0 .5rem; }}
p {{ margin: 0 0 1.25rem; opacity: .8; }}
a {{ display: inline-block; padding: .5rem 1.25rem; border-radius: .5rem; border: 1px solid currentColor;
  color: inherit; text-decoration: none; }}
</style></head>
<body><main><h1>{1}</h1><p>{2}</p><a id="close" href="{3}" autofocus>{4}</a></main></body></html>
)",
        texts.lang, texts.heading, texts.advice, flow_close_uri, texts.close);
}

} // namespace quv::desktop::linux_host
