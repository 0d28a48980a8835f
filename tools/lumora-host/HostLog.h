// The sample host's log callback: the engine's lines go to standard output as
// they would without a callback, and the lines that say a resource did not
// load are kept, so the host can fail with them.
#pragma once

#include <string>
#include <vector>

void installHostLog();
// The texts of the engine's "cannot load" and "cannot use colour table" lines
// so far, each from "cannot" on.
std::vector<std::string> resourceFailures();
// The file a resource name was looked for at: relative names under the
// resource directory.
std::string resourcePathTried(const std::string& resources, const std::string& name);
