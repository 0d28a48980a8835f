/*
 * Hands each failure text over as the argument of a "%s\n" format, so a percent sign inside the
 * text is printed as it stands.
 */
#include "lumora/sdk/src/FailureToHostLog.h"

#include "lumora/sdk/src/EngineLogger.h"
#include "nuvik/base/src/log/FailureLog.h"

#define LUMORA_LOG_SOURCE "lumora/sdk/src/FailureToHostLog"

namespace lumora {

namespace {

void toHostLog(const char* message) {
    LUMORA_LOG_ERROR(__LINE__, "lumora::toHostLog", "%s\n", message);
}

}  // namespace

void routeFailuresToHostLog() {
    FailureLog::instance().setSink(toHostLog);
    FailureLog::instance().forget();
}

}  // namespace lumora
