// Where the sample host finds its resource directory when no --resources is
// given: the build tree's own (BUILD/share/lumora/resources) when the host runs
// from the build tree it was built in, else PREFIX/share/lumora/resources of
// an installed host (../share/lumora/resources from the folder of the
// executable's real path, so a symbolic link to the host finds it too).
#pragma once

#include <string>

// The resource directory for the program whose executable is `executable`;
// false with a message that says which --resources to give.
bool findResourceDirectory(const std::string& executable, std::string& directory, std::string& error);

// The running program's executable (/proc/self/exe); empty when unknown.
std::string runningExecutable();
