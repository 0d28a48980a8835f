// Plugs the detector's one host log line (the tracked-face count of each
// detection) into the SDK logger, which lies above the detector.
#pragma once

namespace lumora {

void routeDetectorLineToHostLog();

}  // namespace lumora
