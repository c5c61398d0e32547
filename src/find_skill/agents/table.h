#pragma once

// The agents whose command-line tools the finder can drive, with what their
// help must offer and the read-only arguments of a run, and the agents it
// only lists.

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace quv::find_skill::agents {

// How a run keeps the prompt, which may come from the site, from being read
// as one of the tool's options.
enum class PromptPlacement {
    // After "--", the end of the options for the tool's argument parser.
    after_options_end,
    // Where the tool reads it, as an ordinary argument; a prompt that starts
    // with "-" is never passed there.
    plain,
};

struct HandledAgent {
    std::string_view id;
    std::string_view name;
    // Tried in this order.
    std::span<const std::string_view> commands;
    // Before "--help".
    std::span<const std::string_view> help_arguments;
    // Each must be offered by the help text.
    std::span<const std::string_view> required_flags;
    // All offered: the tool can continue the last conversation. None: never.
    std::span<const std::string_view> resume_flags;
    // The permission and sandbox arguments every run passes (gemini adds
    // "--sandbox" when its help offers it).
    std::span<const std::string_view> access;
    PromptPlacement prompt_placement;
};

struct ListedAgent {
    std::string_view id;
    std::string_view name;
    std::string_view command;
};

[[nodiscard]] std::span<const HandledAgent> handled_agents();
[[nodiscard]] std::span<const ListedAgent> listed_agents();
[[nodiscard]] const HandledAgent* find_handled(std::string_view id);

// Whether the prompt can be handed to the agent's tool without being read as
// an option.
[[nodiscard]] bool takes_prompt(const HandledAgent& agent, std::string_view prompt);

// Whether a help text offers the flag: one of its pieces, split at white
// space and at , = | [ ] ( ) < >, equals it.
[[nodiscard]] bool offers(std::string_view help, std::string_view flag);

} // namespace quv::find_skill::agents
