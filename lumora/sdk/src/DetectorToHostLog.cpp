#include "lumora/sdk/src/DetectorToHostLog.h"

#include "lumora/sdk/src/EngineLogger.h"
#include "nuvik/detector/src/ZTSDKCore.h"

namespace lumora {

namespace {

// A line in the shape of LUMORA_LOG_ERROR or LUMORA_LOG_DEBUG, with the
// detector's own source, line and function.
void toHostLog(int level, const char* source, int line, const char* function, const char* message) {
    EngineLogger& logger = EngineLogger::instance();
    const char* tag = level == detector::ZTSDKCore::kHostLogError ? "[ERROR]" : "[DEBUG]";
    if (logger.level() >= static_cast<uint32_t>(level)) {
        logger.log(tag, level, "[%u]%s:%d(%s): %s", static_cast<unsigned>(gettid()), source, line, function,
                   message);
    }
}

}  // namespace

void routeDetectorLineToHostLog() {
    detector::ZTSDKCore::getInstance().setHostLogSink(toHostLog);
}

}  // namespace lumora
