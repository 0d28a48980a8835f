// LookupLutRenderer: the colour lookup table pass of the filter chain. The
// host names a table image (a resource name, or an absolute path) and a
// strength; the pass recolours the whole frame through the table, blended by
// the strength (the shader clamps it to 0..1). It has work while a table is
// loaded and the strength exceeds 0.00001. A table that fails to load leaves
// the 1x1 default texture bound and no table; the same name is not retried
// until release forgets it or another name comes. One call at a time (see EntryGuard.h).
#pragma once

#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

class LookupLutRenderer : public fusion::SimpleRenderer {
public:
    LookupLutRenderer(fusion::FusionEngine* engine, const std::string& name);
    ~LookupLutRenderer() override;

    bool init() override;
    bool needRender() override;
    // Hands the strength to the shader (0 without a table, stored so) and draws.
    void render() override;
    // Destroys the table and forgets its name, then the base release.
    void release() override;

    // Loads the named table unless the name is empty or the one asked for last.
    void setLutImage(std::string name);
    // Stored as given: no clamp, no threshold.
    void setIntensity(float value) { intensity_ = value; }

    // The name asked for last, whether or not it loaded.
    const std::string& lutPath() const { return lutName_; }
    float intensity() const { return intensity_; }
    bool hasLut() const { return hasLut_; }
    bgfx::TextureHandle lutTexture() const { return lutTexture_; }

private:
    void destroyTable();

    float intensity_ = 0.0f;
    bool hasLut_ = false;
    bgfx::TextureHandle lutTexture_ = BGFX_INVALID_HANDLE;
    std::string lutName_;
};

}  // namespace nuvik
