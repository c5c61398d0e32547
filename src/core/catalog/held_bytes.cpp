#include "core/catalog/held_bytes.h"

#include <stdexcept>
#include <utility>

namespace quv::core {

HeldBytes::HeldBytes(const char* bytes, std::size_t count, bool owned)
{
    if (count > largest_count)
        throw std::length_error("a catalog text or list past its largest size");
    std::memcpy(m_address, &bytes, sizeof bytes);
    m_count = std::uint32_t(count);
    m_owned = owned ? 1 : 0;
}

HeldBytes HeldBytes::lasting(const char* bytes, std::size_t count)
{
    return HeldBytes(bytes, count, false);
}

HeldBytes HeldBytes::owning(const char* block, std::size_t count)
{
    return HeldBytes(block, count, true);
}

HeldBytes HeldBytes::copied(const char* bytes, std::size_t size, std::size_t count)
{
    if (size == 0)
        return {};
    if (count > largest_count)
        throw std::length_error("a catalog text or list past its largest size");
    char* block = new char[size];
    std::memcpy(block, bytes, size);
    return owning(block, count);
}

HeldBytes::HeldBytes(HeldBytes&& other) noexcept
{
    *this = std::move(other);
}

HeldBytes& HeldBytes::operator=(HeldBytes&& other) noexcept
{
    if (this != &other) {
        release();
        std::memcpy(m_address, other.m_address, sizeof m_address);
        m_count = other.m_count;
        m_owned = other.m_owned;
        other.m_owned = 0;
        other.release();
    }
    return *this;
}

HeldBytes::~HeldBytes()
{
    release();
}

HeldBytes HeldBytes::copy(std::size_t size) const
{
    return m_owned ? copied(bytes(), size, m_count) : lasting(bytes(), m_count);
}

void HeldBytes::release()
{
    if (m_owned)
        delete[] bytes();
    std::memset(m_address, 0, sizeof m_address);
    m_count = 0;
    m_owned = 0;
}

} // namespace quv::core
