// The process-wide resource directory: set by a creation with a non-empty
// directory, handed by the engine's init to the framework's resource root.
#pragma once

#include <string>

namespace lumora {

const std::string& resourceDirectory();
void setResourceDirectory(const std::string& directory);

}  // namespace lumora
