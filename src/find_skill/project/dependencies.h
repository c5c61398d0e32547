#pragma once

// The names a project's manifests depend on, lower-cased, and the container
// images its compose files run. Each reader takes a manifest's text; a text
// that does not parse, or holds values of unexpected kinds, adds nothing.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quv::find_skill::project {

using DependencySet = std::set<std::string, std::less<>>;

// The keys of "dependencies" and "devDependencies".
void add_package_json(std::string_view text, DependencySet& names);
// The leading name of every line.
void add_requirements(std::string_view text, DependencySet& names);
// PEP 621 dependencies and optional dependencies, and Poetry's tables.
void add_pyproject(std::string_view text, DependencySet& names);
// The keys of the dependency tables, the workspace's included.
void add_cargo(std::string_view text, DependencySet& names);
// The module paths of "require" lines and blocks.
void add_go_mod(std::string_view text, DependencySet& names);

// The base name of every "image:" line, in order ("bitnami/redis@sha256:…"
// gives "redis").
[[nodiscard]] std::vector<std::string> compose_images(std::string_view text);

} // namespace quv::find_skill::project
