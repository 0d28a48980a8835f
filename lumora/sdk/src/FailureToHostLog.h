// Plugs the framework's failure log (resources that did not load, frame
// buffers that could not be created) into the SDK logger, so that each such
// failure reaches the host's callback or standard output as one "[ERROR]" line.
#pragma once

namespace lumora {

// Installs the sink and forgets the failures already reported, so that each
// engine reports every failure it meets once.
void routeFailuresToHostLog();

}  // namespace lumora
