/*
 * Turns a project's manifests into search needs by looking names up in fixed tables. needs() first
 * merges the dependency names of the manifests into one set, then adds a need for each known
 * compose image, then one for each table row whose name is in the set, and passes the whole list
 * to clean(). Since the set does not remember which manifest a name came from, a row matches a
 * name from whichever ecosystem declared it.
 */
#include "find_skill/project/needs.h"

#include <array>
#include <string_view>

#include "find_skill/project/bounded_file.h"
#include "find_skill/project/dependencies.h"

namespace quv::find_skill::project {
namespace {

// Several names may lead to one phrase: a project with both "redis" and "ioredis" yields "redis"
// twice before clean().
struct DependencyRow {
    // Must be lower-case, because the set holds lower-cased names and the lookup is exact.
    std::string_view name;
    std::string_view phrase;
    // Copied into the need as it stands, "mcp" or "skill".
    std::string_view type;
};

// Go modules are named by their published import paths, as go.mod writes them.
constexpr std::array<DependencyRow, 48> dependency_table = { {
    { "stripe", "stripe payments", "mcp" },
    { "@stripe/stripe-js", "stripe payments", "mcp" },
    { "next", "nextjs", "skill" },
    { "prisma", "prisma database", "skill" },
    { "@prisma/client", "prisma database", "skill" },
    { "@supabase/supabase-js", "supabase", "mcp" },
    { "supabase", "supabase", "mcp" },
    { "openai", "openai api", "skill" },
    { "@anthropic-ai/sdk", "anthropic api", "skill" },
    { "fastapi", "fastapi", "skill" },
    { "django", "django", "skill" },
    { "flask", "flask", "skill" },
    { "psycopg", "postgres", "mcp" },
    { "psycopg2", "postgres", "mcp" },
    { "pg", "postgres", "mcp" },
    { "sequelize", "sequelize", "skill" },
    { "sqlalchemy", "sqlalchemy", "skill" },
    { "drizzle-orm", "drizzle orm", "skill" },
    { "redis", "redis", "mcp" },
    { "ioredis", "redis", "mcp" },
    { "mongodb", "mongodb", "mcp" },
    { "mongoose", "mongodb", "mcp" },
    { "pymongo", "mongodb", "mcp" },
    { "@modelcontextprotocol/sdk", "model context protocol", "skill" },
    { "@playwright/test", "playwright testing", "skill" },
    { "playwright", "playwright testing", "skill" },
    { "vitest", "vitest testing", "skill" },
    { "pytest", "pytest testing", "skill" },
    { "astro", "astro", "skill" },
    { "svelte", "svelte", "skill" },
    { "vue", "vue", "skill" },
    { "react", "react", "skill" },
    { "tailwindcss", "tailwind css", "skill" },
    { "tauri", "tauri desktop", "skill" },
    { "@tauri-apps/api", "tauri desktop", "skill" },
    { "axum", "axum rust", "skill" },
    { "actix-web", "actix web", "skill" },
    { "sqlx", "sqlx rust", "skill" },
    { "diesel", "diesel rust", "skill" },
    { "bevy", "bevy game", "skill" },
    { "github.com/gin-gonic/gin", "gin golang", "skill" },
    { "github.com/jackc/pgx/v5", "postgres", "mcp" },
    { "github.com/go-redis/redis/v8", "redis", "mcp" },
    { "github.com/redis/go-redis/v9", "redis", "mcp" },
    { "go.mongodb.org/mongo-driver", "mongodb", "mcp" },
    { "go.mongodb.org/mongo-driver/v2", "mongodb", "mcp" },
    { "github.com/gofiber/fiber/v2", "fiber golang", "skill" },
    { "gorm.io/gorm", "gorm golang", "skill" },
} };

// Has no type column because needs() gives services the type "mcp".
struct ServiceRow {
    std::string_view image;
    std::string_view phrase;
};

// Image base names compared exactly, case included.
constexpr std::array<ServiceRow, 10> service_table = { {
    { "redis", "redis" },
    { "redis-stack", "redis" },
    { "postgres", "postgres" },
    { "postgis", "postgres" },
    { "mysql", "mysql" },
    { "mariadb", "mysql" },
    { "mongo", "mongodb" },
    { "mongodb", "mongodb" },
    { "elasticsearch", "elasticsearch" },
    { "rabbitmq", "rabbitmq" },
} };

// Each file that exists is read, not just the first one found, and this order decides which file's
// services come first.
constexpr std::array<std::string_view, 4> compose_files
    = { "compose.yaml", "compose.yml", "docker-compose.yaml", "docker-compose.yml" };

// Pairs a file name with its reader. The readers share one signature and only add to the set, so
// supporting another manifest takes a reader and a row here.
struct Manifest {
    std::string_view file;
    void (*add)(std::string_view, DependencySet&);
};

// The names are joined directly to the project folder, so manifests in subfolders are not looked
// at.
constexpr std::array<Manifest, 5> manifests = { {
    { "package.json", add_package_json },
    { "requirements.txt", add_requirements },
    { "pyproject.toml", add_pyproject },
    { "Cargo.toml", add_cargo },
    { "go.mod", add_go_mod },
} };

} // namespace

std::vector<Need> needs(const std::filesystem::path& project)
{
    DependencySet names;
    // A file that gives no text is skipped and the loop goes on, so one absent manifest does not
    // hide the others.
    for (const auto& manifest : manifests)
        if (auto text = read_bounded(project / manifest.file, manifest_bytes))
            manifest.add(*text, names);

    std::vector<Need> found;
    for (auto file : compose_files) {
        auto text = read_bounded(project / file, manifest_bytes);
        if (!text)
            continue;
        // The images form the outer loop, so the needs follow the compose file and not the table:
        // "postgis" then "redis" gives "postgres", then "redis". An image without a row adds
        // nothing.
        for (const auto& image : compose_images(*text))
            for (const auto& row : service_table)
                if (row.image == image)
                    found.push_back({ std::string(row.phrase), "", "mcp" });
    }
    // Here the table sets the order: a manifest listing "redis" before "stripe" still gives
    // "stripe payments" first. The set's transparent comparison lets contains() take the
    // string_view without building a string.
    for (const auto& row : dependency_table)
        if (names.contains(row.name))
            found.push_back({ std::string(row.phrase), "", std::string(row.type) });
    // Repeats are still present at this point: a postgres image together with the "pg" package has
    // added "postgres" twice.
    return clean(std::move(found));
}

} // namespace quv::find_skill::project
