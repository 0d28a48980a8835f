#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

#include "nuvik/base/src/resutils.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "nuvik/fusion_engine/src/Handles.h"
#include "nuvik/fusion_engine/src/renderer/ArrayParameter.h"
#include "nuvik/fusion_engine/src/renderer/MVPParameter.h"
#include "nuvik/fusion_engine/src/renderer/Mat4Parameter.h"
#include "nuvik/fusion_engine/src/renderer/ModelParameter.h"
#include "nuvik/fusion_engine/src/renderer/Texture2DParameter.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "nuvik/fusion_engine/src/renderer/VertexArrayParameter.h"
#include "nuvik/fusion_engine/src/renderer/VertexParameter.h"

namespace fusion {

SimpleRenderer::SimpleRenderer(FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                               const std::string& fragmentShader, bgfx::ViewId view)
    : engine_(engine), vertexShader_(vertexShader), fragmentShader_(fragmentShader), view_(view) {
    // Inside a constructor this virtual call resolves to this class's setName, even while a
    // derived object is being built.
    setName(name);
}

SimpleRenderer::~SimpleRenderer() {
    releaseObjects();
}

bool SimpleRenderer::init() {
    program_ = loadProgram(vertexShader_.c_str(), fragmentShader_.c_str());
    // The ownership flags are 0 because VertexParameter would otherwise hand the quad arrays to
    // free.
    setVertices(quadVertices, sizeof(quadVertices), makePosTexcoordLayout(), quadIndices, sizeof(quadIndices), 0, 0);
    initialised_ = true;
    return true;
}

// Both forms keep the list's capacity, so steady frames allocate nothing.
void SimpleRenderer::setInputs(const std::vector<FrameBuffer*>& inputs) {
    inputs_ = inputs;
    takeInputSize();
}

// A null input still makes a list of one entry, and takeInputSize reads through it at once, so the
// pointer must not be null.
void SimpleRenderer::setInput(FrameBuffer* input) {
    inputs_.assign(1, input);
    takeInputSize();
}

// An empty list leaves the last size in place: after a 1280 x 720 input, clearing the inputs keeps
// 1280 and 720.
void SimpleRenderer::takeInputSize() {
    if (!inputs_.empty()) {
        inputWidth_ = inputs_.front()->width();
        inputHeight_ = inputs_.front()->height();
    }
}

// Only recorded here for getOutputSize; bindOutput takes the view rectangle from the target
// itself.
void SimpleRenderer::setOutputSize(uint32_t width, uint32_t height) {
    outputWidth_ = width;
    outputHeight_ = height;
}

// A pass whose program did not load passes its input through, exactly as if
// it were not linked: drawing with no program would leave the view's clear
// colour (or white, for a vertex shader alone) in place of the frame.
void SimpleRenderer::render() {
    // getProgram is virtual, so the test covers the program that draw submits, which a derived
    // class may choose, and not just program_.
    if (drawEnabled_ && bgfx::isValid(getProgram())) {
        draw();
    } else {
        passThrough();
    }
}

void SimpleRenderer::release() {
    releaseObjects();
}

void SimpleRenderer::releaseObjects() {
    destroyIfValid(program_);
    parameters_.clear();
    initialised_ = false;
}

void SimpleRenderer::draw() {
    submitDraw();
    bgfx::frame(false);
    if (postRenderCallback_) {
        postRenderCallback_();
    }
}

void SimpleRenderer::submitDraw() {
    bgfx::touch(view_);
    if (preRenderCallback_) {
        preRenderCallback_();
    }
    bindInputs();
    bindOutput();
    applyParameters();
    bgfx::setState(state_, 0);
    bgfx::submit(view_, getProgram(), 0, BGFX_DISCARD_ALL);
}

// Hands the first input on as the output without touching the view. With no inputs the output
// becomes null, and the old target is still released.
void SimpleRenderer::passThrough() {
    FrameBuffer* target = getOutput();
    FrameBuffer* input = inputs_.empty() ? nullptr : inputs_.front();
    // Retaining comes before releasing because input and target may be the same buffer. Held once,
    // its count then goes 1, 2, 1; the other order would take it to 0 while it is still needed.
    if (input != nullptr) {
        input->retain(1);
    }
    if (target != nullptr) {
        target->release();
    }
    setOutput(input);
}

void SimpleRenderer::bindInputs() {
    for (size_t i = 0; i < inputs_.size(); ++i) {
        bindInput(i);
    }
}

void SimpleRenderer::bindInput(size_t i) {
    std::string sampler = "s_texColor";
    if (i > 0) {
        sampler += static_cast<char>('0' + i);
    }
    const FrameBuffer* input = inputs_[i];
    setTexture(sampler, TextureRef(input->getTexture(0), input->width(), input->height()), static_cast<uint32_t>(i));
}

void SimpleRenderer::bindOutput() {
    // In bgfx an invalid frame buffer handle directs the view to the back buffer. The view
    // rectangle stays as it was last set.
    if (output_ == nullptr) {
        bgfx::setViewFrameBuffer(view_, BGFX_INVALID_HANDLE);
        return;
    }
    bgfx::setViewRect(view_, 0, 0, output_->width(), output_->height());
    bgfx::setViewFrameBuffer(view_, output_->frameBufferHandle());
}

void SimpleRenderer::applyParameters() {
    for (auto& entry : parameters_) {
        entry.second->apply();
    }
}

void SimpleRenderer::setParameter(const std::string& name, const std::function<Parameter*()>& factory) {
    // Indexing adds an empty slot at the end for a new name and finds the existing slot for a
    // known one, so a replacement keeps its place in the apply order. The slot takes ownership of
    // the factory's result, which must not be null because applyParameters calls through it
    // untested.
    std::unique_ptr<Parameter>& slot = parameters_[name];
    slot.reset();
    slot.reset(factory());
}

// The pointer is borrowed: it ends when the name gets a new parameter or releaseObjects clears the
// map.
Parameter* SimpleRenderer::findParameter(const std::string& name) const {
    const auto found = parameters_.find(name);
    return found != parameters_.end() ? found->second.get() : nullptr;
}

void SimpleRenderer::setVertices(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout,
                                 const void* indices, uint32_t indexBytes, uint8_t ownVertices, uint8_t ownIndices) {
    updateOrSet<VertexParameter>(
        "vertex",
        [&](VertexParameter& p) {
            // set returns nothing, so the comma expression supplies the true that tells
            // updateOrSet the update was taken.
            return p.set(vertices, vertexBytes, layout, indices, indexBytes, ownVertices, ownIndices), true;
        },
        [&] { return new VertexParameter(vertices, vertexBytes, layout, indices, indexBytes, ownVertices, ownIndices); });
}

// Shares the "vertex" slot with setVertices. The kinds differ, so a later setVertices fails the
// cast in updateOrSet and replaces this parameter.
void SimpleRenderer::setVertexArray(const void* vertices, uint32_t bytes, const bgfx::VertexLayout& layout,
                                    uint8_t ownVertices) {
    setParameter("vertex", [&] { return new VertexArrayParameter(vertices, bytes, layout, ownVertices); });
}

// Passes set their textures, uniforms and meshes anew every frame: a parameter of the
// same kind under the name takes the new values in place, so that steady
// frames create no parameter and no uniform. Other kinds are replaced.
template <typename Kind, typename Update, typename Make>
void SimpleRenderer::updateOrSet(const std::string& name, Update update, Make make) {
    // dynamic_cast turns a null pointer into null, so a missing name, another kind and a refused
    // update all end in setParameter.
    if (auto* existing = dynamic_cast<Kind*>(findParameter(name)); existing && update(*existing)) {
        return;
    }
    setParameter(name, make);
}

void SimpleRenderer::setTexture(const std::string& sampler, TextureRef texture, uint32_t stage) {
    updateOrSet<Texture2DParameter>(
        sampler, [&](Texture2DParameter& p) { return p.set(texture, stage), true; },
        [&] { return new Texture2DParameter(sampler, texture, stage); });
}

void SimpleRenderer::setVec4(const std::string& name, float x, float y, float z, float w) {
    updateOrSet<Vec4Parameter>(
        name, [&](Vec4Parameter& p) { return p.set(x, y, z, w), true; },
        [&] { return new Vec4Parameter(name, x, y, z, w); });
}

void SimpleRenderer::setMat4(const std::string& name, const float matrix[16]) {
    updateOrSet<Mat4Parameter>(
        name, [&](Mat4Parameter& p) { return p.set(matrix), true; }, [&] { return new Mat4Parameter(name, matrix); });
}

// Here the result of set itself decides: false makes updateOrSet build a new ArrayParameter with
// these values.
void SimpleRenderer::setFloatArray(const std::string& name, const float* values, uint16_t count) {
    updateOrSet<ArrayParameter>(
        name, [&](ArrayParameter& p) { return p.set(values, count); },
        [&] { return new ArrayParameter(name, values, count); });
}

void SimpleRenderer::setMVP(const float model[16], const float view[16], const float projection[16]) {
    setParameter("mvp", [&] { return new MVPParameter(view_, model, view, projection); });
}

void SimpleRenderer::setModel(const float model[16]) {
    updateOrSet<ModelParameter>(
        "model", [&](ModelParameter& p) { return p.set(model), true; }, [&] { return new ModelParameter(model); });
}

void SimpleRenderer::makeIdentity(float out[16]) {
    for (int i = 0; i < 16; ++i) {
        // The multiples of 5 are 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix in row or column
        // order alike.
        out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

}  // namespace fusion
