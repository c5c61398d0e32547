#pragma once

// Report texts as agents and the ingest typically write them, for the
// benchmarks of the report store.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>

namespace quv::reports {

inline constexpr const char* agents[] = { "claude", "codex", "cursor", "gemini", "opencode", "pi", "antigravity" };
inline constexpr const char* outcomes[] = { "completed", "completed", "partial", "failed" };

// The outbox of `count` kept reports, a third of them sent.
inline std::string typical_outbox(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += fmt::format(
            R"({{"report":{{"id":"r{:031x}","schema":1,"at":{},"agent":{{"name":"{}","version":"1.2.3"}},"model":"model-{}","skills":[{{"id":"skill-{}","ref":"k:skill-{}"}},{{"id":"pdf"}}],"task":{{"category":"kod"}},"outcome":"{}","rating":{},"useful":true,"tags":["tek-seferde"],"turns":6,"tools":{{"calls":14,"errors":1}},"duration_ms":{{"active":95000,"total":180000}},"tokens":{{"input":42000,"output":3800}},"user":{{"corrections":0,"stopped":false}},"os":"linux","app":"quvskills-desktop/0.8.3"}},"status":"{}","attempts":{},"receivedAt":{}}})",
            i, 1'790'000'000'000 + i * 1000, agents[i % 7], i % 5, i % 40, i % 40, outcomes[i % 4], 1 + i % 5,
            i % 3 == 0 ? "sent" : "pending", i % 3, 1'790'000'000'000 + i * 1000);
        text += '\n';
    }
    return text;
}

// Inbox lines as the report skill has agents write them, `bytes` of them.
inline std::string typical_inbox(std::size_t bytes)
{
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += fmt::format(
            R"({{"agent":{{"name":"{}","version":"2.1.{}"}},"outcome":"{}","at":"2026-10-0{}T12:{:02}:00Z","model":"model-{}","skills":[{{"id":"skill-{}","installed_via":"elle","loaded_tokens":1200}},"pdf"],"task":{{"category":"kod"}},"rating":{},"useful":true,"tags":["tek-seferde","hizli"],"turns":{},"tools":{{"calls":14,"errors":1}},"duration_ms":{{"active":95000,"total":180000}},"tokens":{{"input":42000,"output":3800,"cache_read":120000}},"user":{{"corrections":0,"stopped":false}},"note":"{}"}})",
            agents[i % 7], i % 9, outcomes[i % 4], 1 + i % 9, i % 60, i % 5, i % 40, 1 + i % 5, i % 30, i);
        text += '\n';
    }
    return text;
}

// A fresh folder for one benchmark's files.
inline std::filesystem::path bench_root()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quv-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

} // namespace quv::reports
