// Renderer: one step of GPU work, and the interface graphs implement too (so
// graphs nest). A step reads a list of input frame buffers and leaves one
// output; it never allocates its own target: the enclosing graph hands it a
// pooled one before render() and takes the result with getOutput().
// One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fusion {

class FrameBuffer;

// A requested target size; zero width or height means the first input's size.
struct OutputSize {
    uint32_t width;
    uint32_t height;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Creates the GPU objects; called before the first render and after a release.
    virtual bool init() = 0;
    virtual void setName(const std::string& name) = 0;
    virtual std::string getName() = 0;
    // Whether the step has work with its current settings; chains link only
    // the steps that answer true.
    virtual bool needRender() = 0;
    virtual bool query(uint64_t question) = 0;
    // The inputs are borrowed: no references are taken.
    virtual void setInputs(const std::vector<FrameBuffer*>& inputs) = 0;
    virtual void setInput(FrameBuffer* input) = 0;
    // The target (may be null); no reference is taken or dropped.
    virtual void setOutput(FrameBuffer* output) = 0;
    virtual void setOutputSize(uint32_t width, uint32_t height) {}
    virtual OutputSize getOutputSize() { return {0, 0}; }
    virtual FrameBuffer* getOutput() = 0;
    virtual void render() = 0;
    // Frees GPU objects and parameters: back to the state before init.
    virtual void release() = 0;
};

// Applies change to member and answers whether it switched the member on or
// off (its needRender answer changed): what makes a graph relink.
template <typename Member, typename Change>
bool switchesOnOrOff(Member& member, Change change) {
    const bool before = member.needRender();
    change(member);
    return member.needRender() != before;
}

}  // namespace fusion
