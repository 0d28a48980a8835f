// FaceMeshSingleItem: a named list of local face distortions read from a
// parameter document ({"distortionList": [{...}, ...]}; the README of
// FilterResource/realtimefaceedit describes the members). One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nuvik/beauty/src/face/FaceMetaDistortion.h"

namespace nuvik {

class FaceMeshSingleItem {
public:
    // The distortions one mesh pass can hold; a longer list is cut there.
    static constexpr size_t kMaxDistortions = 100;

    FaceMeshSingleItem() = default;
    // Reads the document at path. One that cannot be read or does not parse
    // logs "parse file err: <path>" and leaves the item empty; one without a
    // "distortionList" array gives an empty item. Elements of the list that
    // are not objects are skipped; objects beyond kMaxDistortions are not
    // read. Each refusal and cut goes to the failure log once.
    explicit FaceMeshSingleItem(const std::string& path);

    // A copy of the shared pointer; empty when index is not below the count.
    std::shared_ptr<FaceMetaDistortion> getDistortion(uint64_t index) const;

    std::vector<std::shared_ptr<FaceMetaDistortion>> distortions;
};

}  // namespace nuvik
