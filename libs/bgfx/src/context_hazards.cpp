// Context: the frame's read-write hazards. A draw that samples a texture
// attached to the frame buffer it renders into, or a blit whose source and
// destination regions share texels, has no defined result in GL; a driver that
// renders tiles in parallel makes the result depend on timing. Each is a fault
// of the pass that records it, reported once per view and objects involved.
// The draw is still made (its pixels are the pass's to fix); the blit is
// dropped, since the driver may copy it with overlapping memory moves.
#include "context.h"

#include "trace.h"

namespace bgfx {

namespace {

enum HazardKind : uint64_t { kFeedbackDraw = 1, kOverlappingBlit = 2 };

uint64_t hazardKey(HazardKind kind, ViewId view, uint16_t texture, uint16_t frameBuffer)
{
    return uint64_t(kind) << 56 | uint64_t(view) << 32 | uint64_t(texture) << 16 | frameBuffer;
}

bool overlaps(uint16_t a, uint16_t b, uint16_t size)
{
    return a < b + size && b < a + size;
}

const char* shownName(const std::string& name)
{
    return name.empty() ? "unnamed" : name.c_str();
}

} // namespace

void Context::reportFeedbackDraws()
{
    for (const RenderDraw& draw : mFrame.draws) {
        const uint16_t target = mViews[draw.view].frameBuffer;
        if (target == kInvalidHandle) {
            continue;
        }
        const FrameBufferRecord& frameBuffer = mFrameBuffers[target];
        for (uint8_t i = 0; i < frameBuffer.num; ++i) {
            const uint16_t attached = frameBuffer.attachments[i].handle.idx;
            for (const TextureBinding& binding : draw.bindings) {
                if (binding.texture == attached &&
                    mReportedHazards.insert(hazardKey(kFeedbackDraw, draw.view, attached, target)).second) {
                    BGFX_TRACE("feedback loop: view %u draws into frame buffer %u (%s) while sampling its "
                               "attachment, texture %u (%s)\n",
                               draw.view, target, shownName(frameBuffer.name), attached,
                               shownName(mTextures[attached].name));
                }
            }
        }
    }
}

bool Context::isOverlappingBlit(const BlitItem& blit)
{
    if (blit.src != blit.dst || blit.srcMip != blit.dstMip || !overlaps(blit.srcX, blit.dstX, blit.width) ||
        !overlaps(blit.srcY, blit.dstY, blit.height)) {
        return false;
    }
    if (mReportedHazards.insert(hazardKey(kOverlappingBlit, blit.view, blit.src, kInvalidHandle)).second) {
        BGFX_TRACE("blit: view %u copies texture %u (%s) mip %u onto itself with overlapping regions "
                   "(%u,%u) and (%u,%u), %ux%u; not copied\n",
                   blit.view, blit.src, shownName(mTextures[blit.src].name), blit.srcMip, blit.srcX, blit.srcY, blit.dstX,
                   blit.dstY, blit.width, blit.height);
    }
    return true;
}

} // namespace bgfx
