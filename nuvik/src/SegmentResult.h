// SegmentResult: a human-segmentation mask as a segmentation library would fill it.
#pragma once

#include <cstdint>
#include <vector>

namespace vnn {

struct SegmentResult {
    std::vector<uint32_t> mask;
    int32_t value = 0;
};

}  // namespace vnn
