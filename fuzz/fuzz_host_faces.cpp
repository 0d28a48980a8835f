// The sample host's faces file: any bytes as the file's text, for a frame
// size taken from the input's first four bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "tools/lumora-host/FacesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora_fuzz::FuzzInput input(data, size);
    const uint32_t width = 2 + input.take<uint16_t>() % 4096;
    const uint32_t height = 2 + input.take<uint16_t>() % 4096;
    // The reader takes a path: hand it an anonymous file holding the text.
    static const int fd = memfd_create("faces.json", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, input.rest(), input.remaining(), 0) < 0) {
        return 0;
    }
    std::vector<uint8_t> records;
    std::string error;
    loadTrackedFaces("/proc/self/fd/" + std::to_string(fd), width, height, records, error);
    return 0;
}
