#pragma once

#include <algorithm>
#include <vector>

namespace platform {

// The live members of one kind that a module draws or simulates, kept in join order.
template <class T> class ComponentList {
public:
    void add(T* c) {
        if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
    }
    void remove(const void* c) {
        items_.erase(std::remove(items_.begin(), items_.end(), c), items_.end());
    }
    bool contains(const void* c) const {
        return std::find(items_.begin(), items_.end(), c) != items_.end();
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

} // namespace platform
