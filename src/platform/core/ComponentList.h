#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace platform {

// The live members of one kind that a module draws or simulates, kept in join order. Adding,
// removing and asking are constant time, so that leaving a scene of many members stays
// linear: a removal leaves a hole that the next read of `items` closes.
template <class T> class ComponentList {
public:
    void add(T* c) {
        if (index_.count(c)) return;
        index_.emplace(c, items_.size());
        items_.push_back(c);
    }
    void remove(const void* c) {
        auto it = index_.find(c);
        if (it == index_.end()) return;
        items_[it->second] = nullptr;
        index_.erase(it);
        ++holes_;
    }
    bool contains(const void* c) const { return index_.count(c) != 0; }
    size_t size() const { return index_.size(); }
    const std::vector<T*>& items() const {
        if (holes_) compact();
        return items_;
    }

private:
    void compact() const {
        size_t k = 0;
        for (T* p : items_)
            if (p) {
                index_[p] = k;
                items_[k++] = p;
            }
        items_.resize(k);
        holes_ = 0;
    }
    mutable std::vector<T*> items_;
    mutable std::unordered_map<const void*, size_t> index_;
    mutable size_t holes_ = 0;
};

} // namespace platform
