// SmoothSuiteRenderer: the one full-frame pass of the smoothing suite. Three
// strengths, 0..1: skin smoothing, skin tone through the colour table
// "FilterResource/facecolor/baixi_lf.png" (only while that table is loaded),
// and sharpening. The shader measures its radii against a reference size,
// "u_size", which init sets to 480 x 480 and setSize replaces, and judges skin
// against the faces' own skin colour, "u_skinColor". The suite
// has work while a strength exceeds 0.01; negative strengths never count.
//
// The shader is packed once per combination of active strengths
// ("fs_simple_smooth_suite_" and a 0 or 1 for smoothing, tone and
// sharpening), each without the work of the strengths it lacks, and where
// skin is judged once per number of face lanes it judges ("_f1", "_f2",
// "_f4"; "_f0" the broad rule where no face is known): every frame draws
// with the variants of its values (made the first time they are met), so
// tone alone costs only the tone and one face only one face.
//
// The chain's colour table, when it follows the suite, is drawn in the same
// pass (a variant with "_lut" appended): the suite's result rounded to 8 bits
// as the table's own pass would read it, then through the table at its
// strength, so the frame is the one the two passes make, one full-frame pass
// cheaper.
//
// Smoothing and tone change only skin, and skin only within reach of the
// faces (u_skinColor) and within their outlines: once faces are known the
// full variant draws only over the box of each face's outline inside its
// reach. The rest of the frame is copied whole by a raw blit
// before it, or, with sharpening or a following table (or a target the
// input cannot be copied to raw), drawn around the reach by the variant of
// sharpening and the table alone. One call at a time (see EntryGuard.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/beauty/src/SkinReference.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

class LookupLutRenderer;

class SmoothSuiteRenderer : public fusion::SimpleRenderer {
public:
    // Strengths closer than this to the stored one are ignored.
    static constexpr float kChangeThreshold = 0.00001f;

    SmoothSuiteRenderer(fusion::FusionEngine* engine, const std::string& name);
    ~SmoothSuiteRenderer() override;

    // Loads the colour table (or binds the default texture in its place),
    // sets the reference size to 480 x 480, then the base init.
    bool init() override;
    bool needRender() override;
    // Hands the strengths and the reference size to the shader and draws; a
    // missing colour table drops strength 2 for good (it is stored as 0).
    void render() override;
    // Destroys the colour table and the variants, then the base release.
    void release() override;
    // The full variant of the strengths of the last render.
    bgfx::ProgramHandle getProgram() override;
    // The target, and the raw copy of the frame where the draws cover only
    // the faces' reach.
    void bindOutput() override;
    // The draws planned by the last render, each over its region.
    void submitDraw() override;

    // Each stores the value when it differs from the stored one by more than
    // kChangeThreshold, and answers whether it did.
    bool setParam1(float value) { return store(param1_, value); }
    bool setParam2(float value) { return store(param2_, value); }
    bool setParam3(float value) { return store(param3_, value); }
    void setSize(uint32_t width, uint32_t height);
    // The colour table pass whose work this pass does too while it has work
    // (its table and strength are read at every render), or null; not owned.
    void setFollowingTable(LookupLutRenderer* table) { followingTable_ = table; }
    LookupLutRenderer* followingTable() const { return followingTable_; }
    // False once init found no program: the pass then hands the frame on
    // undrawn, and can draw no table either.
    bool canDraw() const { return !isInitialised() || bgfx::isValid(program_); }
    // The faces' skin for the shader's "u_skinColor", their noses for its
    // "u_skinNose" and their tone's sides for its "u_skinSides"
    // (SkinReference::uniform); all zero, the broad colour rule, until faces
    // are known.
    void setSkin(const std::array<float, kSkinUniformFloats>& skin) { skin_ = skin; }

    float param1() const { return param1_; }
    float param2() const { return param2_; }
    float param3() const { return param3_; }
    bool hasColorTable() const { return hasColorTable_; }
    bgfx::TextureHandle colorTable() const { return colorTable_; }

private:
    static bool store(float& field, float value);
    void destroyColorTable();
    void destroyVariants();
    // Binds the following table (or the default texture) and its strength;
    // answers whether the table has work this frame.
    bool bindFollowingTable();
    // Plans this frame's draws (draws_) for the current strengths.
    void planDraws(bool tabling);
    // Loads the variant the first time it is asked for.
    void chooseVariant(int variant);
    // The variant's program, or the plain one where it did not load.
    bgfx::ProgramHandle programOf(int variant) const;
    // Whether the faces' reaches can be found (a frame to draw); if so
    // faceReach_ holds each face's and faceSkin_ the part of it within the
    // face's outline (empty past the last).
    bool findFaceReaches();
    // The skin uniform with the faces of those lanes (bits) in the first
    // lanes and the rest never near.
    const float* laneSkin(unsigned faces);

    float param1_ = 0.0f;
    float param2_ = 0.0f;
    float param3_ = 0.0f;
    bool hasColorTable_ = false;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    bgfx::TextureHandle colorTable_ = BGFX_INVALID_HANDLE;
    std::array<float, kSkinUniformFloats> skin_{};
    LookupLutRenderer* followingTable_ = nullptr;
    // Target pixels from the top-left corner.
    struct Region {
        uint16_t x, y, width, height;
    };
    Region faceReach_[kMaxSkinFaces] = {};
    Region faceSkin_[kMaxSkinFaces] = {};
    std::array<float, kSkinUniformFloats> laneSkin_{};
    // One per combination: bits 0-3 the strengths and the following table
    // (see the source), bits 4-5 the face lanes judged.
    static constexpr int kVariants = 64;
    bgfx::ProgramHandle variants_[kVariants];
    bool variantTried_[kVariants] = {};
    // This frame's draws: the cells the faces' reaches cut the frame into
    // (or the whole frame), each with the variant of its faces.
    struct Draw {
        int variant;
        Region region;
        bool scissored;
        // The face lanes judged (bits), moved to the first lanes
        // (laneSkin), or ~0u for the uniform as it stands.
        unsigned faces;
    };
    // At most (2 + 4 faces) - 1 cells a side.
    static constexpr size_t kMaxDraws = (1 + 4 * kMaxSkinFaces) * (1 + 4 * kMaxSkinFaces);
    Draw draws_[kMaxDraws] = {};
    size_t drawCount_ = 0;
    bool copyFirst_ = false;
};

}  // namespace nuvik
