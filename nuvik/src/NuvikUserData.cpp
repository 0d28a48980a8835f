/*
 * Repairs the three recognition intervals in the caller's own record, so every reader holding its
 * address sees the corrected values; reservedInterval is left as it is.
 */
#include "nuvik/src/NuvikUserData.h"

#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "nuvik/src/NuvikUserData"

namespace nuvik {

namespace {

void clampToOne(uint32_t& interval, const char* name) {
    if (interval == 0) {
        NUVIK_LOG(LOG_LEVEL_WARNING, __LINE__, "nuvik::clampIntervals", "%s of 0 clamped to 1", name);
        interval = 1;
    }
}

}  // namespace

void clampIntervals(NuvikUserData& config) {
    clampToOne(config.detectInterval, "detectInterval");
    clampToOne(config.segmentInterval, "segmentInterval");
    clampToOne(config.handInterval, "handInterval");
}

}  // namespace nuvik
