// The shared library's objects all come from lumora_core; CMake needs one source.
