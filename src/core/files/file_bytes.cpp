#include "core/files/file_bytes.h"

#include <algorithm>
#include <utility>

#include "util/memory/huge_page_blocks.h"
#include "util/memory/prefault.h"

namespace quv::core {

FileBytes::FileBytes(FileBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
{
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

FileBytes::~FileBytes()
{
    release();
}

void FileBytes::release() noexcept
{
    if (m_data)
        util::memory::release_huge_page_block(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = 0;
}

char* FileBytes::room_for(std::size_t count)
{
    if (m_capacity - m_size < count) {
        auto capacity = std::max(m_size + count, m_capacity * 2);
        auto* data = m_data ? util::memory::grow_huge_page_block(m_data, m_capacity, capacity, m_size)
                            : util::memory::allocate_huge_page_block(capacity);
        m_data = static_cast<char*>(data);
        m_capacity = capacity;
        // Only the room asked for is mapped now: the rest of a block grown to
        // twice the bytes is mapped as it fills, so that a file that grows
        // while it is read never has memory for twice itself resident.
        util::memory::prefault(m_data + m_size, count);
    }
    return m_data + m_size;
}

} // namespace quv::core
