#include "core/files/file_bytes.h"

#include <algorithm>
#include <cstring>

namespace quv::core {

char* FileBytes::room_for(std::size_t count)
{
    if (m_capacity - m_size < count) {
        auto capacity = std::max(m_size + count, m_capacity * 2);
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size > 0)
            std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }
    return m_data.get() + m_size;
}

} // namespace quv::core
