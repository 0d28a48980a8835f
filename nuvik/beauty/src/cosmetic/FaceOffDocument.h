// Readers of the face-off documents under "FilterResource/faceoff/": JSON
// objects (plain, or in a ".rzq" container) describing one template image,
// whose "facePoints" is a flat array x0, y0, x1, y1, ... of the template
// face's first 90 landmarks in that image's pixels. A document that does not
// load, or is not of that shape, is reported to the failure log once; the
// passes decide what the failure switches off. One call at a time (see EntryGuard.h).
#pragma once

#include <string>

#include "nuvik/beauty/src/cosmetic/FaceOffParams.h"

namespace nuvik {

// Reads the document at path (a resource name with its extension) into
// params. True when it was read and holds a "facePoints" array whose
// elements are all numbers; the first min(n / 2, 90) whole pairs are taken,
// the points beyond stay as they were. False leaves the points as they were.
bool readFaceOffDocument(const std::string& path, FaceOffParams& params);
// readFaceOffDocument of "FilterResource/faceoff/" + name.
bool readFaceOffParams(const std::string& name, FaceOffParams& params);

}  // namespace nuvik
