#pragma once

#include "kit/Dynamic.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace vudizi::util {

// Small list operations. Element equality is the element type's ==: value equality for numbers
// and strings, identity for Refs. A nullable array is a pointer (or an optional for safePush).
class VzArrayUtil {
public:
    VzArrayUtil() = delete;

    // Shortens to newLength; never grows, and a negative length leaves the array alone.
    template <class T> static std::vector<T>& setLength(std::vector<T>& array, int32_t newLength) {
        if (newLength >= 0 && array.size() > static_cast<std::size_t>(newLength))
            array.resize(static_cast<std::size_t>(newLength));
        return array;
    }

    template <class T>
    [[nodiscard]] static std::vector<T> flatten2DArray(const std::vector<std::vector<T>>& array) {
        std::vector<T> result;
        for (const std::vector<T>& row : array) result.insert(result.end(), row.begin(), row.end());
        return result;
    }

    // Removes the first equal element without keeping the order of the others.
    template <class T> static std::vector<T>& fastSplice(std::vector<T>& array, const T& element) {
        const auto it = std::find(array.begin(), array.end(), element);
        if (it != array.end()) swapAndPop(array, static_cast<std::size_t>(it - array.begin()));
        return array;
    }

    // The last element takes the removed one's place; an index out of range does nothing.
    template <class T> static std::vector<T>& swapAndPop(std::vector<T>& array, std::size_t index) {
        if (index >= array.size()) return array;
        if (index + 1 != array.size()) array[index] = std::move(array.back());
        array.pop_back();
        return array;
    }

    // Empties from the end; with recursive, nested arrays are emptied as they are removed.
    template <class T> static std::vector<T>* clearArray(std::vector<T>* array, bool recursive = false) {
        if (!array) return nullptr;
        while (!array->empty()) {
            if (recursive) clearElement(array->back());
            array->pop_back();
        }
        return array;
    }
    template <class T> static std::vector<T>& clearArray(std::vector<T>& array, bool recursive = false) {
        return *clearArray(&array, recursive);
    }

    template <class T>
    [[nodiscard]] static bool equals(const std::vector<T>* array1, const std::vector<T>* array2) {
        if (!array1 || !array2) return array1 == array2;
        return *array1 == *array2;
    }

    // Null when the array is null or empty.
    template <class T> [[nodiscard]] static T* last(std::vector<T>* array) {
        return (array && !array->empty()) ? &array->back() : nullptr;
    }
    template <class T> [[nodiscard]] static const T* last(const std::vector<T>& array) {
        return array.empty() ? nullptr : &array.back();
    }

    template <class T> static std::vector<T>& safePush(std::optional<std::vector<T>>& array, T element) {
        if (!array) array.emplace();
        array->push_back(std::move(element));
        return *array;
    }

    template <class T> [[nodiscard]] static bool contains(const std::vector<T>& array, const T& element) {
        return std::find(array.begin(), array.end(), element) != array.end();
    }

private:
    template <class T> struct IsVector : std::false_type {};
    template <class U, class A> struct IsVector<std::vector<U, A>> : std::true_type {};

    template <class T> static void clearElement(T& element) {
        if constexpr (std::is_same_v<T, Dynamic>) {
            if (DynamicArray* inner = element.getArray()) clearArray(inner, true);
        } else if constexpr (IsVector<T>::value) {
            clearArray(&element, true);
        }
    }
};

} // namespace vudizi::util
