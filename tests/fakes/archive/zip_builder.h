#pragma once

// Writes zip archives byte by byte, so that tests control what a real
// archiver would not let them: raw name bytes, Unix modes, stored sizes,
// symbolic links and tens of thousands of entries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quv::fakes {

struct ZipEntrySpec {
    std::string name; // raw bytes
    std::string data;
    // Written as made on Unix with this mode; none writes a DOS entry.
    std::optional<std::uint32_t> unix_mode { 0100644 };
    bool deflate { true };
    bool utf8_flag { false };
};

class ZipBuilder {
public:
    ZipBuilder& file(std::string name, std::string data, std::uint32_t mode = 0100644);
    ZipBuilder& stored(std::string name, std::string data);
    ZipBuilder& folder(std::string name); // give the trailing "/"
    ZipBuilder& symlink(std::string name, std::string target);
    ZipBuilder& entry(ZipEntrySpec spec);

    std::string build() const;

private:
    std::vector<ZipEntrySpec> m_entries;
};

// A GitHub-style archive: every path below one top folder "repo-<rev>/".
ZipBuilder github_archive(const std::vector<std::pair<std::string, std::string>>& files);

} // namespace quv::fakes
