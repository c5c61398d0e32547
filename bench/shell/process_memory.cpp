/*
 * Turns the kernel's text files on a process into numbers, reading them afresh on each call and
 * keeping nothing between calls. A file that cannot be opened reads as empty, so the memory and
 * CPU figures come out as zero instead of an error.
 */
#include "shell/process_memory.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "e2e/child_process.h"

namespace quv::bench {
namespace {

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of /proc/PID/stat after the command name, which may itself hold
// spaces and parentheses: field 3 (state) is the first one returned.
std::vector<std::string> stat_fields(pid_t process)
{
    std::string stat = read_file(std::filesystem::path("/proc") / std::to_string(process) / "stat");
    // The last parenthesis ends the name even when the name holds one: "7 (a) b) S 1" leaves "S
    // 1".
    auto name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return {};
    std::istringstream rest(stat.substr(name_end + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

} // namespace

MemoryFigures memory_of(pid_t process)
{
    std::ifstream rollup(std::filesystem::path("/proc") / std::to_string(process) / "smaps_rollup");
    MemoryFigures figures;
    for (std::string line; std::getline(rollup, line);) {
        std::istringstream words(line);
        std::string key;
        double kib = 0;
        // Skips the heading line, whose second word is a permission string, not a number.
        if (!(words >> key >> kib))
            continue;
        // Whole keys are compared, colon included, so "Pss_Anon:" cannot overwrite the "Pss:"
        // figure.
        if (key == "Rss:")
            figures.rss_mib = kib / 1024;
        else if (key == "Pss:")
            figures.pss_mib = kib / 1024;
        else if (key == "Anonymous:")
            figures.anonymous_mib = kib / 1024;
    }
    return figures;
}

std::vector<pid_t> process_tree(pid_t root)
{
    std::vector<pid_t> tree { root };
    for (const auto& process : testing::descendants_of(root))
        tree.push_back(process.pid);
    return tree;
}

double cpu_seconds(pid_t process)
{
    // utime and stime are fields 14 and 15 of the whole line.
    auto fields = stat_fields(process);
    // The list starts at field 3, so field n sits at n - 3: 14 and 15 are at 11 and 12.
    if (fields.size() <= 12)
        return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / double(::sysconf(_SC_CLK_TCK));
}

} // namespace quv::bench
