#pragma once

// One of the seven agents the application installs into: where its files are
// and, after detection, whether it is present on this machine.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quv::core {

struct Agent {
    std::string id;
    std::string name;
    std::string command;
    std::filesystem::path root;
    std::filesystem::path skills;
    std::filesystem::path config;
    // The configuration format the MCP editors dispatch on: "toml", "json",
    // "cursor", "opencode" or "antigravity".
    std::string format;
    bool detected { false };
    // "Komut bulundu", "Yapılandırma bulundu" or "Bulunamadı"; empty before
    // detection.
    std::string evidence;
    std::optional<std::filesystem::path> binary;
    uint64_t skill_count { 0 };
};

// The install-target ids in table order.
inline constexpr std::array<std::string_view, 7> agent_ids
    = { "codex", "claude", "omp", "cursor", "opencode", "antigravity", "gemini" };

} // namespace quv::core
