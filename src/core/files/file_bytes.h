#pragma once

// A file's bytes held in memory that nothing fills before the read does: an
// agent's file of hundreds of megabytes costs one copy out of the page
// cache, not a clearing of the memory first and then the copy. A large
// file's memory is mapped in 2 MiB pages where the kernel has them, the room
// for the size its status tells all at once before the read: on a virtual
// machine each first touch of a small page costs more than copying it. A
// file that grows while it is read has its block grown, its pages kept
// rather than copied, so that its bytes never need memory for twice the file.

#include <cstddef>
#include <string_view>

namespace quv::core {

class FileBytes {
public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    [[nodiscard]] std::string_view view() const { return { m_data, m_size }; }
    [[nodiscard]] std::size_t size() const { return m_size; }

    // Room for `count` more bytes past the end, to be written by the caller
    // and then taken in with `grow`; the earlier bytes stay.
    [[nodiscard]] char* room_for(std::size_t count);
    void grow(std::size_t count) { m_size += count; }

private:
    void release() noexcept;

    char* m_data { nullptr };
    std::size_t m_size { 0 };
    std::size_t m_capacity { 0 };
};

} // namespace quv::core
