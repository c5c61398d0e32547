// One inventory as the measurement loop takes it every cycle: the scan of a
// home with the seven agents, 300 skills in each, their MCP configuration
// files and five inspected projects, then its comparison with the stored
// inventory (equal after the first run, so nothing is written).

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "core/agents/agents.h"
#include "core/locate/login_shell.h"
#include "reports/measurement/scan.h"
#include "reports/reports.h"
#include "typical_reports.h"

namespace quv::reports {
namespace {

namespace fs = std::filesystem;

// With the seven agents the scan has to find at least 7 * (300 + 10) = 2,170 entries, the floor
// scan_and_record checks.
constexpr std::size_t skills_per_agent = 300;
constexpr std::size_t servers_per_agent = 10;

void write(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

core::Item item(std::string id, std::string name, std::string type)
{
    core::Item made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.type = std::move(type);
    return made;
}

// Members initialise in declaration order, and machine and store both take their paths from root,
// so root has to stay first.
struct Fixture {
    fs::path root;
    core::Machine machine;
    Reports store;
    measurement::inventory::CatalogRefs refs;
    std::vector<fs::path> projects;
    std::vector<core::Installed> records;

    // Writes the agents' files and the projects, then takes and records one inventory, so the
    // timed runs already have a stored one to compare with.
    Fixture()
        : root(bench_root())
        , machine(root / "home", std::make_shared<core::FixedEnvironment>(), core::locate::LoginShellPath::fixed({}))
        , store(root / "home", root / "support")
    {
        std::vector<core::Item> items;
        auto agents = core::agents(machine);
        for (std::size_t a = 0; a < agents.size(); ++a) {
            const auto& agent = agents[a];
            for (std::size_t s = 0; s < skills_per_agent; ++s) {
                std::string name = fmt::format("skill-{}-{}", a, s);
                write(agent.skills / name / "SKILL.md", "---\nname: x\n---\n");
                items.push_back(item("i-" + name, name, "skill"));
                // Every tenth skill (s = 0, 10, ... 290) also gets an install record, 30 for each
                // agent; the other 270 are on disk with no record.
                if (s % 10 == 0) {
                    core::Installed installed;
                    installed.item_id = "i-" + name;
                    installed.agent_id = agent.id;
                    installed.type = "skill";
                    installed.path = (agent.skills / name).string();
                    records.push_back(std::move(installed));
                }
            }
            // Collects the servers in the agent's own format: a TOML table each, or JSON members
            // where the comma goes before every entry but the first, so none trails the last.
            std::string servers;
            for (std::size_t s = 0; s < servers_per_agent; ++s) {
                std::string name = fmt::format("server-{}-{}", a, s);
                items.push_back(item("i-" + name, name, "mcp"));
                if (agent.format == "toml")
                    servers += fmt::format("[mcp_servers.{}]\ncommand = \"npx\"\nargs = [\"-y\", \"x\"]\n\n", name);
                else
                    servers += fmt::format("{}\"{}\": {{\"command\": \"npx\", \"args\": [\"-y\", \"x\"]}}",
                        servers.empty() ? "" : ",\n    ", name);
            }
            // Used only for the JSON formats; in TOML the table names already carry the prefix.
            std::string key = agent.format == "opencode" ? "mcp" : "mcpServers";
            write(agent.config,
                agent.format == "toml" ? servers : fmt::format("{{\n  \"{}\": {{\n    {}\n  }}\n}}\n", key, servers));
        }
        // The projects reuse names of the agent at index 1 (skill-1-0 to skill-1-19, server-1-0),
        // so what they hold is also among the items the references are built from.
        for (int p = 0; p < 5; ++p) {
            auto project = root / fmt::format("project-{}", p);
            for (std::size_t s = 0; s < 20; ++s)
                write(project / ".claude/skills" / fmt::format("skill-1-{}", s) / "SKILL.md", "x");
            write(project / ".mcp.json", R"({"mcpServers": {"server-1-0": {}}})");
            projects.push_back(project);
        }
        // Built before the first scan, which reads refs; measurement is switched on before the
        // first inventory is recorded.
        refs = measurement::inventory::CatalogRefs::build(items, "https://quvskills.test");
        (void)store.set_measurement_enabled(true);
        (void)store.record_inventory(scan(), 1);
    }
    ~Fixture() { fs::remove_all(root); }

    measurement::inventory::Snapshot scan() const
    {
        return measurement::inventory::scan(machine, projects, records, refs, nullptr);
    }

};

Fixture& fixture()
{
    // Built on the first call and kept until exit, as the library may call the benchmark function
    // several times and the files are costly to write.
    static Fixture made;
    return made;
}

void scan_and_record(benchmark::State& state)
{
    const Fixture& made = fixture();
    for (auto _ : state) {
        auto snapshot = made.scan();
        // A lower bound, since project entries may come on top of the 2,170. It has to be checked
        // before the snapshot is moved into the store.
        if (snapshot.found.size() < 7 * (skills_per_agent + servers_per_agent))
            state.SkipWithError("the scan missed items");
        auto recorded = made.store.record_inventory(std::move(snapshot), 2);
        if (!recorded)
            state.SkipWithError(recorded.error().c_str());
    }
}

BENCHMARK(scan_and_record)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quv::reports
