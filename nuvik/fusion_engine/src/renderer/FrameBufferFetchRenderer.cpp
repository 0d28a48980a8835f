#include "nuvik/fusion_engine/src/renderer/FrameBufferFetchRenderer.h"

#include <utility>

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace fusion {

FrameBufferFetchRenderer::FrameBufferFetchRenderer(FusionEngine* engine, const std::string& name,
                                                   const std::string& vertexShader, const std::string& fragmentShader,
                                                   bgfx::ViewId view)
    : SimpleRenderer(engine, name, vertexShader, fragmentShader, view) {}

FrameBufferFetchRenderer::~FrameBufferFetchRenderer() = default;

bool FrameBufferFetchRenderer::init() {
    state_ = kDefaultState;
    copyRenderer_ = std::make_unique<SimpleRenderer>(engine_, "copy", "vs_simple", "fs_simple", kEffectsView);
    copyRenderer_->init();
    return SimpleRenderer::init();
}

void FrameBufferFetchRenderer::release() {
    if (copyRenderer_) {
        copyRenderer_->release();
        copyRenderer_.reset();
    }
    SimpleRenderer::release();
}

void FrameBufferFetchRenderer::render() {
    const uint64_t passes = getPassCount();
    // Without either program the frame goes on unchanged: a copy pass that
    // passed through would hand back the target this renderer draws into.
    const bool drawable = copyRenderer_ && bgfx::isValid(copyRenderer_->getProgram()) && bgfx::isValid(getProgram());
    if (passes == 0 || !drawable || inputs_.empty() || output_ == nullptr) {
        drawEnabled_ = false;
        SimpleRenderer::render();
        return;
    }
    drawEnabled_ = true;
    FrameBuffer* source = inputs_.front();
    copyRenderer_->setInput(source);
    copyRenderer_->setOutput(output_);
    copyRenderer_->render();
    setPassUniforms(0);
    SimpleRenderer::render();
    if (passes == 1) {
        return;
    }
    FrameBuffer* current = output_;
    FrameBuffer* other = FrameBufferPool::getInstance().acquire(source->width(), source->height(),
                                                                bgfx::TextureFormat::BGRA8);
    for (uint64_t pass = 1; pass < passes; ++pass) {
        copyRenderer_->setInput(current);
        copyRenderer_->setOutput(other);
        copyRenderer_->render();
        setInput(current);
        setOutput(other);
        setPassUniforms(pass);
        SimpleRenderer::render();
        if (pass + 1 < passes) {
            std::swap(current, other);
        }
    }
    copyRenderer_->setOutput(nullptr);
    setInput(source);
    setOutput(other);
    current->release();
}

void FrameBufferFetchRenderer::bindOutput() {
    bgfx::touch(view_);
    bgfx::setViewRect(view_, 0, 0, output_->width(), output_->height());
    bgfx::setViewClear(view_, 0, 0x000000ff, 1.0f, 0);
    bgfx::setViewFrameBuffer(view_, output_->frameBufferHandle());
}

}  // namespace fusion
