#include "nuvik/fusion_engine/src/renderer/FrameBufferFetchRenderer.h"

#include <algorithm>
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
    const bgfx::Caps* caps = bgfx::getCaps();
    fetching_ = !fetchShader_.empty() && fetchAllowed_ && caps != nullptr &&
                (caps->supported & BGFX_CAPS_FRAMEBUFFER_FETCH) != 0;
    if (!fetching_) {
        return SimpleRenderer::init();
    }
    std::swap(fragmentShader_, fetchShader_);
    const bool ok = SimpleRenderer::init();
    std::swap(fragmentShader_, fetchShader_);
    if (bgfx::isValid(program_)) {
        return ok;
    }
    // A driver that names the extension but does not compile the stage: the
    // copies instead.
    fetching_ = false;
    return SimpleRenderer::init();
}

void FrameBufferFetchRenderer::bindInputs() {
    for (size_t i = fetching_ ? 1 : 0; i < inputs_.size(); ++i) {
        bindInput(i);
    }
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
    if (drawsInPlace_) {
        renderInPlace(passes);
        return;
    }
    FrameBuffer* source = inputs_.front();
    copy(source, output_, wholeOf(*output_));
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
    Region changed = wholeOf(*other);
    for (uint64_t pass = 1; pass < passes; ++pass) {
        copy(current, other, changed);
        setInput(current);
        setOutput(other);
        setPassUniforms(pass);
        changed = drawnRegion();
        SimpleRenderer::render();
        if (pass + 1 < passes) {
            std::swap(current, other);
        }
    }
    setInput(source);
    setOutput(other);
    current->release();
}

void FrameBufferFetchRenderer::renderInPlace(uint64_t passes) {
    FrameBuffer* source = inputs_.front();
    uint64_t pass = 0;
    if (isOwnToWrite(*source)) {
        // The given target is not needed: the passes draw into the input.
        source->retain(1);
        output_->release();
        output_ = source;
    } else {
        // The one whole copy; a pass that fetches reads it from the target,
        // else the first pass reads the input itself.
        copy(source, output_, wholeOf(*output_));
        if (!fetching_) {
            setPassUniforms(0);
            SimpleRenderer::render();
            pass = 1;
        }
    }
    if (fetching_) {
        fetchInPlace(passes);
        return;
    }
    if (pass == passes) {
        return;
    }
    FrameBuffer* scratch = FrameBufferPool::getInstance().acquire(output_->width(), output_->height(),
                                                                  bgfx::TextureFormat::BGRA8);
    // Passes share one library frame while none reads what an earlier one of
    // them draws: a frame's copies all run before its draws, and each pass
    // reads only the region its copy carried.
    Region drawn[kBatchedPasses];
    size_t batched = 0;
    for (; pass < passes; ++pass) {
        setPassUniforms(pass);
        const Region region = drawnRegion();
        const Region read = withReadMargin(region);
        if (batched == kBatchedPasses ||
            std::any_of(drawn, drawn + batched, [&](const Region& earlier) { return overlap(earlier, read); })) {
            bgfx::frame(false);
            batched = 0;
        }
        copy(output_, scratch, read);
        // The pass reads the image from the scratch copy, also where a
        // further input is the image itself (never the target it draws).
        inputs_.front() = scratch;
        std::replace(inputs_.begin(), inputs_.end(), output_, scratch);
        submitDraw();
        drawn[batched++] = region;
    }
    bgfx::frame(false);
    setInput(source);
    scratch->release();
}

void FrameBufferFetchRenderer::fetchInPlace(uint64_t passes) {
    for (uint64_t pass = 0; pass < passes; ++pass) {
        setPassUniforms(pass);
        submitDraw();
    }
    bgfx::frame(false);
}

bool FrameBufferFetchRenderer::overlap(const Region& a, const Region& b) {
    return a.width != 0 && a.height != 0 && b.width != 0 && b.height != 0 && a.x < uint32_t(b.x) + b.width &&
           b.x < uint32_t(a.x) + a.width && a.y < uint32_t(b.y) + b.height && b.y < uint32_t(a.y) + a.height;
}

bool FrameBufferFetchRenderer::isOwnToWrite(const FrameBuffer& buffer) const {
    // Only this renderer's references (one per input it is): nobody reads it
    // after this renderer. An external buffer keeps no count: only one that
    // its owner fills again before the next run is free to draw into.
    const auto held = static_cast<uint32_t>(std::count(inputs_.begin(), inputs_.end(), &buffer));
    const bool free = buffer.isExternal() ? buffer.isRefilledEachRun() : buffer.getRefCount() == held;
    return &buffer != output_ && free && !buffer.isTextureOnly() &&
           bgfx::isValid(buffer.frameBufferHandle()) &&
           !output_->isDifferent(buffer.width(), buffer.height(), buffer.options().format);
}

FrameBufferFetchRenderer::Region FrameBufferFetchRenderer::withReadMargin(const Region& region) const {
    const auto low = [](uint16_t at) { return static_cast<uint16_t>(at > kReadMargin ? at - kReadMargin : 0); };
    const auto high = [](uint32_t at, uint16_t size) {
        return static_cast<uint16_t>(std::min<uint32_t>(at + kReadMargin, size));
    };
    const uint16_t x0 = low(region.x), y0 = low(region.y);
    const uint16_t x1 = high(uint32_t(region.x) + region.width, output_->width());
    const uint16_t y1 = high(uint32_t(region.y) + region.height, output_->height());
    return Region{x0, y0, static_cast<uint16_t>(x1 > x0 ? x1 - x0 : 0), static_cast<uint16_t>(y1 > y0 ? y1 - y0 : 0)};
}

FrameBufferFetchRenderer::Region FrameBufferFetchRenderer::wholeOf(const FrameBuffer& buffer) {
    return Region{0, 0, buffer.width(), buffer.height()};
}

FrameBufferFetchRenderer::Region FrameBufferFetchRenderer::drawnRegion() {
    return wholeOf(*output_);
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
    bgfx::touch(view_);
    bgfx::setViewRect(view_, 0, 0, output_->width(), output_->height());
    bgfx::setViewClear(view_, 0, 0x000000ff, 1.0f, 0);
    bgfx::setViewFrameBuffer(view_, output_->frameBufferHandle());
    // Nothing beyond the pass's region changes: the rasterizer need not
    // visit the rest of its triangles.
    const Region drawn = drawnRegion();
    bgfx::setScissor(drawn.x, drawn.y, drawn.width, drawn.height);
}

}  // namespace fusion
