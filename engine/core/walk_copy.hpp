#pragma once
// A copy of a list to walk while the walk may change the list (an update that enables,
// disables or destroys what is listed). Its storage is kept from walk to walk, so a frame
// allocates nothing for it; a walk inside a walk of the same element type makes a copy of
// its own.
#include <vector>

namespace ck {

template <class Element>
class WalkCopy {
  public:
    template <class Items>
    explicit WalkCopy(const Items& items) : list_(busy_ ? own_ : Spare()), outer_(!busy_) {
        busy_ = true;
        list_.clear();
        for (const auto& item : items)
            list_.emplace_back(item);
    }
    ~WalkCopy() {
        list_.clear();
        if (outer_)
            busy_ = false;
    }
    WalkCopy(const WalkCopy&) = delete;
    WalkCopy& operator=(const WalkCopy&) = delete;

    typename std::vector<Element>::iterator begin() { return list_.begin(); }
    typename std::vector<Element>::iterator end() { return list_.end(); }

  private:
    static std::vector<Element>& Spare() {
        thread_local std::vector<Element> spare;
        return spare;
    }
    static inline thread_local bool busy_ = false;
    std::vector<Element> own_;
    std::vector<Element>& list_;
    bool outer_;
};

}  // namespace ck
