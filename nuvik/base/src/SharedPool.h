// SharedPool: objects handed out by shared pointer and handed out again once
// no one but the pool holds them, so that per-frame objects (face shapes, face
// history entries) cost no allocation once the pool has grown to what the
// frames keep alive. A reused object comes as its last holder left it. One
// call at a time (see EntryGuard.h): the holder counts are read without a lock.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace nuvik {

template <typename T>
class SharedPool {
public:
    // An object no one else holds, or a new one the pool keeps from now on.
    // The search goes round from where the last one ended: objects come
    // free about in the order they were handed out.
    std::shared_ptr<T> take() {
        for (size_t tried = 0; tried < items_.size(); ++tried) {
            next_ = next_ + 1 < items_.size() ? next_ + 1 : 0;
            if (items_[next_].use_count() == 1) {
                return items_[next_];
            }
        }
        items_.push_back(std::make_shared<T>());
        next_ = items_.size() - 1;
        return items_.back();
    }

    size_t size() const { return items_.size(); }

private:
    std::vector<std::shared_ptr<T>> items_;
    size_t next_ = 0;
};

}  // namespace nuvik
