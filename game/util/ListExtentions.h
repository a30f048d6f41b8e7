#pragma once
#include <algorithm>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"

namespace Pellora::ListExtentions {

namespace detail {
std::mt19937& RandomEngine();
size_t DrawIndex(size_t count);
/// The allowed index chosen uniformly among [0, count) minus `excluded`.
size_t DrawIndexExcluding(size_t count, const std::vector<int>& excluded);

template <class T>
struct IsPointerLike : std::is_pointer<T> {};
template <class T>
struct IsPointerLike<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsPointerLike<std::unique_ptr<T>> : std::true_type {};
}  // namespace detail

/// Picking from an empty list is the caller's mistake; it raises an engine::Error.
template <class T>
const T& GetRandom(const std::vector<T>& list) {
    return list[detail::DrawIndex(list.size())];
}
template <class T>
const T& GetRandom(const std::vector<T>& list, int& index) {
    index = static_cast<int>(detail::DrawIndex(list.size()));
    return list[static_cast<size_t>(index)];
}
/// Uniformly among the elements whose index is not in `notIncludedIndexes`.
template <class T>
const T& GetRandom(const std::vector<T>& list, const std::vector<int>& notIncludedIndexes) {
    return list[detail::DrawIndexExcluding(list.size(), notIncludedIndexes)];
}
template <class T>
const T& GetRandom(const std::vector<T>& list, const std::vector<int>& notIncludedIndexes, int& index) {
    index = static_cast<int>(detail::DrawIndexExcluding(list.size(), notIncludedIndexes));
    return list[static_cast<size_t>(index)];
}

/// Returns every element (spawned objects or components) to the world's object pool, in list
/// order, then empties the list. Elements already gone are skipped.
template <class T>
void DespawnCachedList(std::vector<T>& list) {
    engine::ObjectPool& pool = engine::World::Current().template Module<engine::ObjectPool>();
    for (const T& element : list) {
        if constexpr (std::is_pointer_v<T>) {
            if (element) pool.Despawn(element);
        } else if (element) {  // an engine::Ref
            pool.Despawn(element.get());
        }
    }
    list.clear();
}

template <class T>
std::vector<T> Clone(const std::vector<T>& list) {
    std::vector<T> copy;
    copy.reserve(list.size());
    copy.insert(copy.end(), list.begin(), list.end());
    return copy;
}

/// Each element's own Clone(), in order; an empty slot (a null pointer) stays empty.
template <class T>
std::vector<T> DeepClone(const std::vector<T>& list) {
    std::vector<T> copy;
    copy.reserve(list.size());
    for (const T& element : list) {
        if constexpr (detail::IsPointerLike<T>::value) copy.push_back(element ? T(element->Clone()) : T());
        else copy.push_back(element.Clone());
    }
    return copy;
}

}  // namespace Pellora::ListExtentions
