// GlObjectCounter: counts the GL objects created in this process while it
// lives (buffers, textures, frame buffers, samplers, vertex arrays, shaders,
// programs), whoever creates them. libepoxy calls GL through one public
// function pointer per entry point; the counter points each at a counting
// function that goes on to the driver's own entry point (asked of EGL, since
// epoxy's pointer may still be its unresolved stub, which calls back through
// the pointer), and puts the pointers back when it goes. Header-only, so the
// layer tests and the render-layer benchmark share it. One at a time, on the
// thread whose GL context is current.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdint>

namespace layertest {

class GlObjectCounter {
public:
    GlObjectCounter() : mStart(sTotal) { forEachHook(Install{}); }
    ~GlObjectCounter() { forEachHook(Remove{}); }
    GlObjectCounter(const GlObjectCounter&) = delete;
    GlObjectCounter& operator=(const GlObjectCounter&) = delete;

    // Objects created since construction.
    uint64_t created() const { return sTotal - mStart; }

private:
    static inline uint64_t sTotal = 0;

    template <auto& slot, typename Function>
    struct Hook;
    template <auto& slot, typename Result, typename... Args>
    struct Hook<slot, Result (*)(Args...)> {
        static inline Result (*saved)(Args...) = nullptr;
        static inline Result (*driver)(Args...) = nullptr;
        static Result call(Args... args)
        {
            // glGen*(count, names) makes count objects; glCreate* makes one.
            if constexpr (sizeof...(Args) == 2) {
                sTotal += static_cast<uint64_t>(first(args...));
            } else {
                ++sTotal;
            }
            return driver(args...);
        }
        template <typename First, typename... Rest>
        static First first(First value, Rest...)
        {
            return value;
        }
        static void install(const char* name)
        {
            driver = reinterpret_cast<Result (*)(Args...)>(eglGetProcAddress(name));
            if (driver != nullptr) {
                saved = slot;
                slot = &call;
            }
        }
        static void remove()
        {
            if (driver != nullptr) {
                slot = saved;
            }
        }
    };

    struct Install {
        template <typename H>
        void operator()(H, const char* name) const { H::install(name); }
    };
    struct Remove {
        template <typename H>
        void operator()(H, const char*) const { H::remove(); }
    };
    template <auto& slot>
    using HookOf = Hook<slot, decltype(+slot)>;

    template <typename Action>
    static void forEachHook(Action action)
    {
        action(HookOf<epoxy_glGenBuffers>{}, "glGenBuffers");
        action(HookOf<epoxy_glGenTextures>{}, "glGenTextures");
        action(HookOf<epoxy_glGenFramebuffers>{}, "glGenFramebuffers");
        action(HookOf<epoxy_glGenRenderbuffers>{}, "glGenRenderbuffers");
        action(HookOf<epoxy_glGenSamplers>{}, "glGenSamplers");
        action(HookOf<epoxy_glGenVertexArrays>{}, "glGenVertexArrays");
        action(HookOf<epoxy_glCreateShader>{}, "glCreateShader");
        action(HookOf<epoxy_glCreateProgram>{}, "glCreateProgram");
    }

    uint64_t mStart;
};

} // namespace layertest
