#pragma once
#include <vector>

namespace Pellora {

/// A list whose neighbours wrap around: the one before the first is the last, and the other way.
template <class T>
class CircularList : public std::vector<T> {
public:
    using std::vector<T>::vector;

    const T& GetBack(size_t i) const { return (*this)[i == 0 ? this->size() - 1 : i - 1]; }
    const T& GetFront(size_t i) const { return (*this)[i + 1 >= this->size() ? 0 : i + 1]; }
};

}  // namespace Pellora
