#include "lumora/sdk/src/DetectorToHostLog.h"

#include "lumora/sdk/src/EngineLogger.h"
#include "nuvik/detector/src/ZTSDKCore.h"

namespace lumora {

namespace {

// A "[DEBUG]" line in the shape of LUMORA_LOG_DEBUG, with the detector's own
// source, line and function.
void toHostLog(const char* source, int line, const char* function, const char* message) {
    EngineLogger& logger = EngineLogger::instance();
    if (logger.level() >= 4) {
        logger.log("[DEBUG]", 4, "[%u]%s:%d(%s): %s", static_cast<unsigned>(gettid()), source, line, function,
                   message);
    }
}

}  // namespace

void routeDetectorLineToHostLog() {
    detector::ZTSDKCore::getInstance().setHostLogSink(toHostLog);
}

}  // namespace lumora
