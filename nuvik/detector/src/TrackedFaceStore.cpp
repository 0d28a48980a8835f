/*
 * Holds the borrowed array, its count and a call number in file-level variables; the setter clears
 * first, so pointer and count are either both set or both empty.
 */
#include "nuvik/detector/src/TrackedFaceStore.h"

namespace detector {

namespace {
const uint8_t* gRecords = nullptr;
int32_t gCount = 0;
uint32_t gCall = 0;
}  // namespace

void setTrackedFaces(const void* records, int32_t count) {
    gRecords = nullptr;
    gCount = 0;
    ++gCall;
    if (records && count >= 1) {
        gRecords = static_cast<const uint8_t*>(records);
        gCount = count;
    }
}

const uint8_t* trackedFaceRecords() { return gRecords; }

int32_t trackedFaceCount() { return gCount; }

uint32_t trackedFaceCall() { return gCall; }

}  // namespace detector
