/*
 * Asks the site for the prompt text and falls back to the built-in one at each step that can fail:
 * building the address, sending, reading the body, parsing and checking the prompt. The caller
 * gets a text either way and is not told which source it came from.
 */
#include "find_skill/agents/ask_prompt.h"

#include "find_skill/needs/query.h"
#include "util/json/read.h"
#include "util/json/record.h"
#include "util/text/unicode.h"

namespace quv::find_skill::ask_prompt {
namespace {

// The site's answer is read up to this many bytes; a prompt longer than
// `max_prompt` is not used.
constexpr std::size_t prompt_body_bytes = 24 * 1024;
// Counted in bytes, since it is compared with std::string::size: 8192 still passes, 8193 falls
// back.
constexpr std::size_t max_prompt = 8192;

struct Prompt {
    std::string prompt;

    static const util::json::Table<Prompt> json_table;
};

constexpr util::json::Record<Prompt, 1> prompt_record { "struct Prompt",
    { util::json::field<&Prompt::prompt>("prompt") } };

// Bound outside the class because the record names a member of Prompt, which needs the complete
// type.
const util::json::Table<Prompt> Prompt::json_table = prompt_record;

} // namespace

// Adjacent literals join with nothing between them, so a piece that breaks off mid-sentence must
// keep its trailing space.
const std::string_view builtin_prompt
    = "Look at this conversation and the project you are working on. Reply with JSON only, no other text:\n"
      "{\"quv_find\":1,\"agent\":\"<your agent name>\",\"needs\":[{\"q\":\"1-3 English search "
      "words\",\"why\":\"one short sentence\",\"type\":\"skill|mcp|any\"}]}\n"
      "List 1 to 5 needs that are clearly part of this work, most important first; usually 2 or 3, fewer is "
      "better than guessing. q names the service, library, stack or job (for example \"stripe payments\", "
      "\"nextjs seo\", \"postgres migration\", \"figma\") and never contains the words skill or mcp, or "
      "generic words like setup, integration, implementation, management or troubleshooting. type is mcp "
      "when the work needs a live connection to an outside service, app or database, skill for know-how and "
      "workflows, any when unsure. Leave out tools you already have. Do not include file contents, names, "
      "paths, keys or any private data.";

std::string fetch(const util::http::Client& client, std::string_view site)
{
    auto url = finder_url(site, "/api/find");
    if (!url)
        return std::string(builtin_prompt);
    auto response = client.send({ .method = util::http::Method::Get, .url = *url });
    if (!response || response->status < 200 || response->status > 299)
        return std::string(builtin_prompt);
    auto body = response_bytes(*response, prompt_body_bytes);
    if (!body)
        return std::string(builtin_prompt);
    auto prompt = util::json::read_text<Prompt>(*body, util::json::Positions::hidden);
    // Trimming serves just the blank test: the size limit counts surrounding whitespace, and the
    // returned text keeps it.
    if (!prompt || prompt->prompt.size() > max_prompt || util::text::trim(prompt->prompt).empty())
        return std::string(builtin_prompt);
    // A member of a local is not moved implicitly; without std::move this would copy.
    return std::move(prompt->prompt);
}

} // namespace quv::find_skill::ask_prompt
