// Reading the sample host's input files. Only regular files are read: a FIFO
// would hang the host and a device such as /dev/zero would fill its memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole of a regular file of at most maxBytes bytes into bytes.
// False with the reason in error when the file cannot be opened, is not a
// regular file, or is larger (then *tooLarge is set when given); nothing of
// such a file is read.
bool readRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error,
                     bool* tooLarge = nullptr);
