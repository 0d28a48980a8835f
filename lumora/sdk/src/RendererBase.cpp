#include "lumora/sdk/src/RendererBase.h"

#include "nuvik/base/src/image/ImagePool.h"

namespace lumora {

RendererBase::RendererBase(const ImageInfo& info) : info_(info) {}

RendererBase::~RendererBase() { nuimg::purgeImagePool(); }

}  // namespace lumora
