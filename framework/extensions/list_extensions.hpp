#pragma once
// The framework's list helpers (the data store has a ListExtensions of its own).
#include <vector>

#include "engine/math/random.hpp"

namespace ck::framework {

namespace list_detail {
[[noreturn]] void ThrowEmpty();
}

struct ListExtensions {
    // A uniformly chosen element, drawn from the run's shared generator. IndexOutOfRangeError
    // on an empty list.
    template <class T>
    static const T& Random(const std::vector<T>& list) {
        return list[Index(list.size())];
    }
    template <class T>
    static T& Random(std::vector<T>& list) {
        return list[Index(list.size())];
    }

  private:
    static std::size_t Index(std::size_t count) {
        if (count == 0)
            list_detail::ThrowEmpty();
        return static_cast<std::size_t>(ck::Random::Range(0, static_cast<int>(count)));
    }
};

}  // namespace ck::framework
