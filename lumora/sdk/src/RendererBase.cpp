/*
 * Sizes the window from the first frame description, and on destruction purges the image pool
 * before destroying the window.
 */
#include "lumora/sdk/src/RendererBase.h"

#include "nuvik/base/src/image/ImagePool.h"

namespace lumora {

RendererBase::RendererBase(const ImageInfo& info) : info_(info), window_(info.in_width, info.in_height) {}

RendererBase::~RendererBase() {
    nuimg::purgeImagePool();
    window_.destroy();
}

}  // namespace lumora
