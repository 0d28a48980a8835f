// Every packed shader of the resource directory compiles on the GL back end,
// and every vs_NAME links with its fs_NAME.
#include "libs/bgfx/LayerTestSupport.h"

#include <dirent.h>

#include <set>

namespace layertest {
namespace {

// Loads the packed shaders found in the resource directory and has the running back end compile
// and link them. The directory is listed first, and the sorted names then drive a loop that
// creates each shader alone and links a vertex shader when its fragment partner is listed too. A
// folder that cannot be opened gives an empty set.
std::set<std::string> packedNames(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* folder = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0) {
                names.insert(name.substr(0, name.size() - 4));
            }
        }
        ::closedir(folder);
    }
    return names;
}

bgfx::ShaderHandle loadPacked(const std::string& dir, const std::string& name)
{
    const std::vector<uint8_t> bytes = readWholeFile(dir + name + ".bin");
    // Copied, because bytes is gone once this function returns.
    return bgfx::createShader(bgfx::copy(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

using ResourceShadersTest = GlLayerTest;

TEST_F(ResourceShadersTest, EveryPackedPairCompilesAndLinks)
{
    const std::string dir = resourceDir() + "/shaders/glsl/";
    const std::set<std::string> names = packedNames(dir);
    for (const std::string& name : names) {
        const bgfx::ShaderHandle shader = loadPacked(dir, name);
        EXPECT_TRUE(bgfx::isValid(shader)) << name << ": " << mCallback.lastTrace;
        if (bgfx::isValid(shader)) {
            bgfx::destroy(shader);
        }
        // A vertex shader without a partner is compiled but not linked.
        if (name.compare(0, 3, "vs_") == 0 && names.count("fs_" + name.substr(3)) != 0) {
            const bgfx::ProgramHandle program =
                bgfx::createProgram(loadPacked(dir, name), loadPacked(dir, "fs_" + name.substr(3)), true);
            EXPECT_TRUE(bgfx::isValid(program)) << name << ": " << mCallback.lastTrace;
            if (bgfx::isValid(program)) {
                bgfx::destroy(program);
            }
        }
    }
    bgfx::frame();
}

} // namespace
} // namespace layertest
