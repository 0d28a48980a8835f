#include "nuvik/base/src/encrypt/ZlibInflate.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

namespace {

// Grows buffer from capacity by step (zeroed), at most to limit; false when it
// is at the limit already or the memory is not there.
bool grow(uint8_t*& buffer, size_t& capacity, size_t step, size_t limit) {
    if (capacity >= limit) {
        return false;
    }
    const size_t next = capacity + step < limit ? capacity + step : limit;
    auto* bigger = static_cast<uint8_t*>(std::realloc(buffer, next));
    if (bigger == nullptr) {
        return false;
    }
    std::memset(bigger + capacity, 0, next - capacity);
    buffer = bigger;
    capacity = next;
    return true;
}

}  // namespace

uint8_t* inflateBuffer(const uint8_t* input, size_t length, size_t* outLength, size_t limit) {
    *outLength = 0;
    if (input == nullptr || length == 0 || length > limit) {
        return nullptr;
    }
    uint8_t* output = nullptr;
    size_t capacity = 0;
    // The first step gives 8 times the input; later ones add twice the input.
    if (!grow(output, capacity, length * 8, limit)) {
        std::free(output);
        return nullptr;
    }
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = static_cast<uInt>(length);
    if (inflateInit(&stream) != Z_OK) {
        std::free(output);
        return nullptr;
    }
    bool ended = false;
    for (;;) {
        if (stream.total_out >= capacity && !grow(output, capacity, length * 2, limit)) {
            break;
        }
        stream.next_out = output + stream.total_out;
        stream.avail_out = static_cast<uInt>(capacity - stream.total_out);
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (status != Z_OK) {
            break;
        }
    }
    const size_t produced = stream.total_out;
    if (inflateEnd(&stream) != Z_OK || !ended) {
        std::free(output);
        return nullptr;
    }
    *outLength = produced;
    return output;
}
