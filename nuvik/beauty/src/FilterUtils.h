// Filter utilities: the 1x1 stand-in for a texture that failed to load, and
// plane geometry on landmark points (pixels of the image the landmarks were
// found in, x right, y down). One call at a time (see EntryGuard.h).
#pragma once

#include <bgfx/bgfx.h>

namespace nuvik {

struct FilterPoint {
    float x;
    float y;
};

// The 1x1 B,G,R,A texture of four zero bytes (black, zero alpha), created on
// the first call with an invalid cache; later calls answer the cached handle.
// A failed creation leaves both invalid, so the next call tries again.
void getDefaultTexture(bgfx::TextureHandle& cache, bgfx::TextureHandle& out);
// The cache the lookup table pass and the smoothing suite share, so the
// process makes one default texture. The passes never destroy it; whoever
// shuts the rendering layer down (the framework core, a test) sets it back to
// the invalid handle, since handles do not outlive the layer.
bgfx::TextureHandle& sharedDefaultTexture();

// One mesh vertex for the image point (x, y) of a width x height image: its
// clip-space position (x right, y up, -1 to 1) and texture coordinate (0 to 1,
// v down), the formula every mesh pass over image points uses.
struct MeshVertex {
    float clipX, clipY, u, v;
};
inline MeshVertex meshVertex(float x, float y, float width, float height) {
    return {2.0f * x / width - 1.0f, 1.0f - 2.0f * y / height, x / width, y / height};
}

// Landmark index of a 95-point set as a point; (0, 0) for an index outside
// the set (a mesh-item document may name any number).
inline FilterPoint landmarkPoint(const float (*points)[2], int index) {
    return index >= 0 && index < 95 ? FilterPoint{points[index][0], points[index][1]} : FilterPoint{0, 0};
}

float pointDistance(const FilterPoint& a, const FilterPoint& b);
float pointDistance(float ax, float ay, float bx, float by);
// x from -1 to 1 across the width; y scaled by the same factor, so it runs
// from -height/width to height/width.
FilterPoint toAspectNormalized(const FilterPoint& p, const FilterPoint& size);
// The height of p over the line through a and b (Heron's formula); 0 for
// collinear, nearly collinear and tiny triangles, and for a == b.
float pointLineDistance(const FilterPoint& p, const FilterPoint& a, const FilterPoint& b);
// The line through p1 and p2 at abscissa x; x itself when the line is vertical.
float lineYAt(float x, const FilterPoint& p1, const FilterPoint& p2);

}  // namespace nuvik
