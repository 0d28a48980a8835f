// The host's tracked faces: a borrowed pointer to its array of face records and
// their count. Process-wide, shared by whichever engine runs; the array is not
// copied and is read again on every detection frame, so the host keeps it valid
// until its next call. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>

namespace detector {

// Null or a count below 1 clears the store.
void setTrackedFaces(const void* records, int32_t count);
// The host's first record, or null when the store is empty.
const uint8_t* trackedFaceRecords();
// The number of records; 0 when the store is empty.
int32_t trackedFaceCount();
// Advances on every setTrackedFaces: what is reported once per host call
// (faces beyond the limit) is reported again after the next one.
uint32_t trackedFaceCall();

}  // namespace detector
