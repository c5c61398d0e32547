#pragma once

// Writes gzip-compressed tar archives in memory (libarchive's writer), with
// the entries a release archive must not hold: links, devices, "..".

#include <cstdint>
#include <string>
#include <vector>

namespace quv::fakes {

class TarBuilder {
public:
    TarBuilder& file(std::string name, std::string data, std::uint32_t mode = 0644);
    TarBuilder& folder(std::string name);
    TarBuilder& symlink(std::string name, std::string target);
    TarBuilder& hardlink(std::string name, std::string target);
    TarBuilder& fifo(std::string name);

    // The .tar.gz bytes.
    std::string build() const;

private:
    struct Entry {
        std::string name;
        unsigned type;
        std::uint32_t mode;
        std::string data;
        std::string link;
        bool hard_link { false };
    };
    std::vector<Entry> m_entries;
};

} // namespace quv::fakes
