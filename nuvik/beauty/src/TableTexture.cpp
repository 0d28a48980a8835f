#include "nuvik/beauty/src/TableTexture.h"

#include "nuvik/base/src/resutils.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/fusion_engine/src/TextureRef.h"

namespace nuvik {

bgfx::TextureHandle bindTableTexture(fusion::SimpleRenderer& pass, const char* name) {
    const bgfx::TextureHandle table = loadTexture(name, 0, 0, nullptr, 0);
    bgfx::TextureHandle bound = table;
    if (!bgfx::isValid(table)) {
        getDefaultTexture(sharedDefaultTexture(), bound);
    }
    pass.setTexture("s_texColor1", fusion::TextureRef(bound, 0, 0), 1);
    return table;
}

}  // namespace nuvik
