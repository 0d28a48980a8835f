/*
 * Runs a subclass's passes one after another, each over a copy of the image so far. Render copies
 * the first input into the graph's target and draws pass 0 there; further passes swap the roles of
 * that target and a pooled one, so no pass reads the texture it draws into. Copy picks between a
 * blit and the inner copy pass, and bindOutput keeps the copied pixels. Init must come before
 * render, or the input just passes through.
 */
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
    // The result is not checked here; render tests the copy program's handle on every frame
    // instead.
    copyRenderer_->init();
    return SimpleRenderer::init();
}

void FrameBufferFetchRenderer::release() {
    if (copyRenderer_) {
        copyRenderer_->release();
        // A null copyRenderer_ makes render pass the input through until init runs again.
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
    // The target comes from a pool and may hold any old image, so the first copy covers all of it.
    copy(source, output_, Region{0, 0, output_->width(), output_->height()});
    setPassUniforms(0);
    SimpleRenderer::render();
    if (passes == 1) {
        return;
    }
    FrameBuffer* current = output_;
    FrameBuffer* other = FrameBufferPool::getInstance().acquire(source->width(), source->height(),
                                                                bgfx::TextureFormat::BGRA8);
    // Pass 1 finds nothing in the extra target; later ones find the result of
    // two passes back there.
    Region changed{0, 0, other->width(), other->height()};
    // With three passes, graph target A and extra target B: pass 0 draws into A, pass 1 copies A
    // to B and draws into B, pass 2 copies pass 1's region back to A and draws there. A is the
    // result and B is released. With two passes B is the result and A is released.
    for (uint64_t pass = 1; pass < passes; ++pass) {
        copy(current, other, changed);
        setInput(current);
        setOutput(other);
        setPassUniforms(pass);
        // Asked only after setOutput and setPassUniforms, since the region depends on both; the
        // next round's copy uses it.
        changed = drawnRegion();
        SimpleRenderer::render();
        // No swap after the last pass, so other still names the target that holds the result.
        if (pass + 1 < passes) {
            std::swap(current, other);
        }
    }
    setInput(source);
    setOutput(other);
    // Drops the reference of the target that lost; the result's reference goes to whoever calls
    // getOutput.
    current->release();
}

FrameBufferFetchRenderer::Region FrameBufferFetchRenderer::drawnRegion() {
    return Region{0, 0, output_->width(), output_->height()};
}

void FrameBufferFetchRenderer::copy(FrameBuffer* from, FrameBuffer* to, const Region& region) {
    // A blit moves raw texels without scaling or conversion, so size and format must match.
    // Otherwise the inner pass redraws the whole image and region is ignored.
    if (!to->isDifferent(from->width(), from->height(), from->options().format)) {
        bgfx::blit(view_, to->getTexture(0), region.x, region.y, from->getTexture(0), region.x, region.y,
                   region.width, region.height);
        return;
    }
    copyRenderer_->setInput(from);
    copyRenderer_->setOutput(to);
    copyRenderer_->render();
    // The inner pass must not keep a pointer to a target that may soon be back in the pool.
    copyRenderer_->setOutput(nullptr);
}

void FrameBufferFetchRenderer::bindOutput() {
    // Keeps the view active even if the pass submits no geometry, so a blit queued on it still has
    // a view to run in.
    bgfx::touch(view_);
    bgfx::setViewRect(view_, 0, 0, output_->width(), output_->height());
    bgfx::setViewClear(view_, 0, 0x000000ff, 1.0f, 0);
    bgfx::setViewFrameBuffer(view_, output_->frameBufferHandle());
}

}  // namespace fusion
