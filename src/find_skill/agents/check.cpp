/*
 * Finds out which agent tools are installed and which can be driven, by searching for their
 * commands and reading their help output. availability runs check_agent for the handled agents in
 * parallel and turns each result into a row; access_arguments adds what a run would pass. Listed
 * agents get the command search alone, and their tools are not started.
 */
#include "find_skill/agents/check.h"

#include <algorithm>
#include <future>

#include "core/locate/command_path.h"
#include "find_skill/agents/run.h"

namespace quv::find_skill::agents {
namespace {

// Limits one help run, not a whole check: a codex command can need two runs, so up to about 10
// seconds.
constexpr std::chrono::seconds help_limit { 5 };

std::optional<std::filesystem::path> find_command(const core::Machine& machine, std::string_view command)
{
    auto path
        = core::locate::command_path(machine.home(), command, machine.environment(), machine.login_path());
    // A relative path would depend on the current directory of whoever starts it, so it counts as
    // not found.
    if (!path || !path->is_absolute())
        return std::nullopt;
    return path;
}

// Standard output, a line feed and standard error of a successful run.
std::optional<std::string> help_text(
    const core::Machine& machine, const std::filesystem::path& tool, std::vector<std::string> arguments)
{
    auto output = run(tool, machine.home(), arguments, help_limit);
    if (!output || !output->success)
        return std::nullopt;
    // The line feed keeps the last word of one stream from merging with the first of the other, as
    // "--json" and "Usage" would into "--jsonUsage".
    return output->out + "\n" + output->err;
}

std::vector<std::string> texts(std::span<const std::string_view> views)
{
    return { views.begin(), views.end() };
}

// True for an empty list, so a caller to whom no flags means no support must test for that itself.
bool offers_all(std::string_view help, std::span<const std::string_view> flags)
{
    return std::ranges::all_of(flags, [&](std::string_view flag) { return offers(help, flag); });
}

} // namespace

// Tries the agent's commands in order and takes the first whose help offers the required flags. A
// command that is found but fails leaves found set while the search goes on, so the failure can
// tell an unusable tool from an absent one.
Result<Check, NotReady> check_agent(const core::Machine& machine, const HandledAgent& agent)
{
    NotReady failure;
    for (auto command : agent.commands) {
        auto tool = find_command(machine, command);
        if (!tool)
            continue;
        failure.found = true;
        auto arguments = texts(agent.help_arguments);
        arguments.emplace_back("--help");
        auto help = help_text(machine, *tool, arguments);
        if (!help || !offers_all(*help, agent.required_flags))
            continue;
        std::string resume_text = *help;
        // For codex the resume flags are looked up in the help of the subcommand. If that help
        // fails, the empty text turns resume off but the check still succeeds.
        if (agent.id == "codex")
            resume_text = help_text(machine, *tool, { "exec", "resume", "--help" }).value_or("");
        return Check {
            .tool = *tool,
            .resume = !agent.resume_flags.empty() && offers_all(resume_text, agent.resume_flags),
            .sandbox = offers(*help, "--sandbox"),
        };
    }
    return tl::unexpected(failure);
}

std::vector<std::string> access_arguments(const HandledAgent& agent, bool sandbox)
{
    auto arguments = texts(agent.access);
    if (agent.id == "gemini" && sandbox)
        arguments.emplace_back("--sandbox");
    return arguments;
}

void write_value(util::json::Ordered& out, const Availability& availability)
{
    out = util::json::Ordered::object();
    out["id"] = availability.id;
    out["name"] = availability.name;
    out["ready"] = availability.ready;
    out["resume"] = availability.resume;
    out["installed"] = availability.installed;
    util::json::write_value(out["access"], availability.access);
}

std::vector<Availability> availability(const core::Machine& machine)
{
    std::vector<std::future<Availability>> checks;
    for (const auto& agent : handled_agents()) {
        // The references stay valid because a future from std::async waits in its destructor, so
        // no check outlives this function even if a later launch throws.
        checks.push_back(std::async(std::launch::async, [&machine, &agent] {
            auto check = check_agent(machine, agent);
            return Availability {
                .id = std::string(agent.id),
                .name = std::string(agent.name),
                .ready = check.has_value(),
                .resume = check && check->resume,
                .installed = check || check.error().found,
                .access = access_arguments(agent, check && check->sandbox),
            };
        }));
    }
    std::vector<Availability> rows;
    // Collected in launch order, which keeps the table order whichever check finishes first.
    for (auto& check : checks)
        rows.push_back(check.get());
    for (const auto& agent : listed_agents())
        rows.push_back({
            .id = std::string(agent.id),
            .name = std::string(agent.name),
            .ready = false,
            .resume = false,
            .installed = find_command(machine, agent.command).has_value(),
            .access = std::nullopt,
        });
    return rows;
}

} // namespace quv::find_skill::agents
