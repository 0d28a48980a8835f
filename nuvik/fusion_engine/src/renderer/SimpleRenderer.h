// SimpleRenderer: the concrete shader pass every effect pass derives from.
// It draws the full-screen rectangle with one vertex and one fragment shader
// into its target, binds its inputs as "s_texColor", "s_texColor1", ... on
// stages 0, 1, ..., keeps its parameters by name and ends each draw with one
// bgfx::frame. With drawing switched off, or without a program (a shader that
// did not load or link), it passes its first input through, so that a broken
// resource never destroys a frame. One call at a time (see EntryGuard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <bgfx/bgfx.h>
#include <tsl/ordered_map.h>

#include "nuvik/fusion_engine/src/renderer/GLRenderer.h"
#include "nuvik/fusion_engine/src/renderer/Parameter.h"

namespace fusion {

class FusionEngine;

class SimpleRenderer : public GLRenderer {
public:
    // Plain overwrite (0x0121200F): R, G, B, A written, blend ONE/ZERO for
    // colour and alpha, no depth test, no culling, triangle lists.
    static constexpr uint64_t kDefaultState =
        BGFX_STATE_WRITE_RGB | BGFX_STATE_WRITE_A | BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_ONE, BGFX_STATE_BLEND_ZERO);

    SimpleRenderer(FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                   const std::string& fragmentShader, bgfx::ViewId view);
    ~SimpleRenderer() override;
    SimpleRenderer(const SimpleRenderer&) = delete;
    SimpleRenderer& operator=(const SimpleRenderer&) = delete;

    // Loads the program and stores the full-screen rectangle as "vertex".
    bool init() override;
    void setName(const std::string& name) override { name_ = name; }
    std::string getName() override { return name_; }
    bool needRender() override { return true; }
    bool query(uint64_t) override { return true; }
    void setInputs(const std::vector<FrameBuffer*>& inputs) override;
    void setInput(FrameBuffer* input) override;
    void setOutput(FrameBuffer* output) override { output_ = output; }
    void setOutputSize(uint32_t width, uint32_t height) override;
    OutputSize getOutputSize() override { return {outputWidth_, outputHeight_}; }
    FrameBuffer* getOutput() override { return output_; }
    void render() override;
    void release() override;

    void setVertices(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout,
                     const void* indices, uint32_t indexBytes, uint8_t ownVertices, uint8_t ownIndices) override;
    void setTexture(const std::string& sampler, TextureRef texture, uint32_t stage) override;
    void setVec4(const std::string& name, float x, float y, float z, float w) override;
    void setMat4(const std::string& name, const float matrix[16]) override;
    void setFloatArray(const std::string& name, const float* values, uint16_t count) override;
    void setMVP(const float model[16], const float view[16], const float projection[16]) override;
    void setModel(const float model[16]) override;
    void bindInputs() override;
    void bindOutput() override;
    void applyParameters() override;

    virtual bgfx::ProgramHandle getProgram() { return program_; }
    // Non-indexed geometry, stored as "vertex" (so it replaces the rectangle).
    virtual void setVertexArray(const void* vertices, uint32_t bytes, const bgfx::VertexLayout& layout,
                                uint8_t ownVertices);

    // Replaces the parameter of the name (destroying the old one first) by
    // the factory's result, in the place of the name's first setting.
    void setParameter(const std::string& name, const std::function<Parameter*()>& factory);
    // The stored parameter of the name, or null.
    Parameter* findParameter(const std::string& name) const;
    size_t parameterCount() const { return parameters_.size(); }

    void setPreRenderCallback(std::function<void()> callback) { preRenderCallback_ = std::move(callback); }
    void setPostRenderCallback(std::function<void()> callback) { postRenderCallback_ = std::move(callback); }

    // The two halves of render: one draw and one library frame, or the first
    // input as the output (one reference more) with the given target released.
    void draw();
    void passThrough();
    // The draw without the library frame: draws submitted to one view before
    // its frame run in order after a single clear of the target. A pass may
    // submit its geometry in several draws.
    virtual void submitDraw();
    // Input i as "s_texColor" (i 0) or "s_texColor" + i at stage i.
    void bindInput(size_t i);

    // Off: render passes the first input through instead of drawing.
    void setDrawEnabled(bool enabled) { drawEnabled_ = enabled; }
    bool drawEnabled() const { return drawEnabled_; }
    bool isInitialised() const { return initialised_; }
    bgfx::ViewId view() const { return view_; }
    void setView(bgfx::ViewId view) { view_ = view; }

    static void makeIdentity(float out[16]);

protected:
    // Applied in the order in which their names were first set: parameters
    // that write the same state ("mvp" and "model" both set the transform)
    // then settle it the same way on every run.
    tsl::ordered_map<std::string, std::unique_ptr<Parameter>> parameters_;
    FusionEngine* engine_;
    std::string vertexShader_;
    std::string fragmentShader_;
    bgfx::ProgramHandle program_ = BGFX_INVALID_HANDLE;
    std::vector<FrameBuffer*> inputs_;
    FrameBuffer* output_ = nullptr;
    // 0 x 0: the first input's size.
    uint32_t outputWidth_ = 0;
    uint32_t outputHeight_ = 0;
    uint32_t inputWidth_ = 0;
    uint32_t inputHeight_ = 0;
    // Off: render passes the first input through instead of drawing.
    bool drawEnabled_ = true;
    bool initialised_ = false;
    bgfx::ViewId view_;
    uint64_t state_ = kDefaultState;
    std::function<void()> preRenderCallback_;
    std::function<void()> postRenderCallback_;
    std::string name_;

private:
    void releaseObjects();
    void takeInputSize();
    template <typename Kind, typename Update, typename Make>
    void updateOrSet(const std::string& name, Update update, Make make);
};

}  // namespace fusion
