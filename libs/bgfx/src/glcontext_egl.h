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
    // is. False when EGL refuses (it is current on another thread). The EGL
    // binding the caller had (a host's own context) is remembered.
    bool makeCurrent();
    // Releases the context from the calling thread when it is current there,
    // and gives the thread back the binding it had before makeCurrent/create.
    void releaseCurrent();

    // Whether a display and a core context can be made in this process (tried
    // once, then remembered).
    static bool isAvailable();

private:
    // The calling thread's EGL binding before ours replaced it (EGL types):
    // its bound client API (0 when not remembered) and its current context.
    struct Binding {
        unsigned int api = 0;
        void* display = nullptr;
        void* draw = nullptr;
        void* read = nullptr;
        void* context = nullptr;
    };
    bool isOwnCurrent() const;
    void rememberCallerBinding();
    // Leaves the thread with no OpenGL context current.
    void releaseOwnBinding();
    // Binds the remembered API and makes the remembered context current again;
    // false when there was no context.
    bool restoreCallerBinding();

    void* mContext = nullptr; // EGLContext
    Binding mCaller;
};

} // namespace bgfx
