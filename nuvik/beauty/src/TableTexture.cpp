/*
 * Picks the colour table for a pass and binds it, falling back to a texture that is always there
 * to sample. The handle bound and the handle returned are kept apart, since they differ after a
 * failure.
 */
#include "nuvik/beauty/src/TableTexture.h"

#include <string>

#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/resutils.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/fusion_engine/src/TextureRef.h"

namespace nuvik {

bgfx::TextureHandle bindTableTexture(fusion::SimpleRenderer& pass, const char* name) {
    bgfx::TextureInfo info{};
    bgfx::TextureHandle table = loadTexture(name, 0, 0, &info, 0);
    if (bgfx::isValid(table) && (info.width != kTableSide || info.height != kTableSide)) {
        // Any other size would be read as if it were 512 x 512: wrong colours.
        bgfx::destroy(table);
        table = BGFX_INVALID_HANDLE;
        const std::string why = "wrong size " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                                ", a colour table is 512x512";
        FailureLog::instance().report("cannot use colour table", name, why.c_str());
    }
    bgfx::TextureHandle bound = table;
    if (!bgfx::isValid(table)) {
        getDefaultTexture(sharedDefaultTexture(), bound);
    }
    pass.setTexture("s_texColor1", fusion::TextureRef(bound, 0, 0), 1);
    // Still invalid when the default texture was bound, so a caller that destroys what it gets
    // never destroys the shared one.
    return table;
}

}  // namespace nuvik
