// Index-checked access to a vector by a signed index, raising
// std::out_of_range with the text "invalid vector<T> subscript" for an
// index outside it (-1 included).
#pragma once

#include <stdexcept>
#include <vector>

template <class Vector>
auto& CheckedAt(Vector& items, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return items[static_cast<std::size_t>(index)];
}
