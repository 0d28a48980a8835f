// lumora-pack: writes a resource as an ".rzq" or "ENCR" container with the
// keys this build of the engine reads. The containers obscure resources and
// protect nothing: the keys are inside the library.
//
//   lumora-pack rzq [--deflate] INPUT OUTPUT   shaders (.bin) and documents
//   lumora-pack encr INPUT OUTPUT              textures (PNG, JPEG)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/lumora-pack/ResourcePacking.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: lumora-pack rzq [--deflate] INPUT OUTPUT\n       lumora-pack encr INPUT OUTPUT\n");
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "lumora-pack: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || (args[0] != "rzq" && args[0] != "encr")) {
        return usage();
    }
    const bool rzq = args[0] == "rzq";
    const bool deflate = rzq && args.size() == 4 && args[1] == "--deflate";
    if (args.size() != (deflate ? 4u : 3u)) {
        return usage();
    }
    const std::string& input = args[args.size() - 2];
    const std::string& output = args.back();

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        return fail("cannot read " + input);
    }
    const lumora_pack::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const lumora_pack::Bytes packed = rzq ? lumora_pack::packRzq(data, deflate) : lumora_pack::packEncr(data);
    if (packed.empty()) {
        return fail(input + ": " + (rzq ? "an empty file cannot be packed" : "a texture needs at least 8 bytes"));
    }
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    if (!out.flush()) {
        return fail("cannot write " + output);
    }
    std::printf("wrote %s (%zu bytes)\n", output.c_str(), packed.size());
    return 0;
}
