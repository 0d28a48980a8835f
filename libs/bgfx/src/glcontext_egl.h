// GlContextEgl: a headless OpenGL 3.3+ core context through EGL, with no
// surface (rendering goes to frame buffer objects). The EGL display is made
// once per process and stays initialised until the process ends: terminating
// it would unload the driver while its allocations are still alive.
#pragma once

namespace bgfx {

class GlContextEgl {
public:
    GlContextEgl() = default;
    ~GlContextEgl();
    GlContextEgl(const GlContextEgl&) = delete;
    GlContextEgl& operator=(const GlContextEgl&) = delete;

    // Creates the context and makes it current on the calling thread.
    bool create();
    // Makes the context current on the calling thread; nothing when it already
    // is. False when EGL refuses (it is current on another thread).
    bool makeCurrent();
    // Releases the context from the calling thread when it is current there.
    void releaseCurrent();

    // Whether a display and a core context can be made in this process (tried
    // once, then remembered).
    static bool isAvailable();

private:
    void* mContext = nullptr; // EGLContext
};

} // namespace bgfx
