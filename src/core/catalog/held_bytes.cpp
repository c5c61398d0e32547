/*
 * Makes the heap blocks that a holder owns and copies them when asked; a view is copied as a view,
 * without allocating.
 */
#include "core/catalog/held_bytes.h"

#include <stdexcept>
#include <utility>

namespace quv::core {

void HeldBytes::refuse_count()
{
    throw std::length_error("a catalog text or list past its largest size");
}

HeldBytes HeldBytes::owning(const char* block, std::size_t count)
{
    return HeldBytes(block, count, true);
}

HeldBytes HeldBytes::copied(const char* bytes, std::size_t size, std::size_t count)
{
    if (size == 0)
        return {};
    // Checked before allocating: the constructor would throw too, but by then nothing would free
    // the new block.
    if (count > largest_count)
        refuse_count();
    char* block = new char[size];
    std::memcpy(block, bytes, size);
    return owning(block, count);
}

HeldBytes HeldBytes::copy(std::size_t size) const
{
    return m_owned ? copied(bytes(), size, m_count) : lasting(bytes(), m_count);
}

} // namespace quv::core
