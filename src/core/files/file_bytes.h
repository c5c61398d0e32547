#pragma once

// A file's bytes held in memory that nothing fills before the read does: an
// agent's file of hundreds of megabytes costs one copy out of the page
// cache, not a clearing of the memory first and then the copy.

#include <cstddef>
#include <memory>
#include <string_view>

namespace quv::core {

class FileBytes {
public:
    FileBytes() = default;

    [[nodiscard]] std::string_view view() const { return { m_data.get(), m_size }; }
    [[nodiscard]] std::size_t size() const { return m_size; }

    // Room for `count` more bytes past the end, to be written by the caller
    // and then taken in with `grow`; the earlier bytes stay.
    [[nodiscard]] char* room_for(std::size_t count);
    void grow(std::size_t count) { m_size += count; }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size { 0 };
    std::size_t m_capacity { 0 };
};

} // namespace quv::core
