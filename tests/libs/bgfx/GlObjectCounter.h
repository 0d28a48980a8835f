// GlObjectCounter: counts the GL objects created in this process while it
// lives (buffers, textures, frame buffers, samplers, vertex arrays, shaders,
// programs), whoever creates them. libepoxy calls GL through one public
// function pointer per entry point; the counter puts a counting function in
// front of each and restores the pointers when it goes. Header-only, so the
// layer tests and the render-layer benchmark share it. One at a time, on the
// thread whose GL context is current.
#pragma once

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

    // Stands in front of the epoxy pointer `slot`; every call counts the
    // objects it makes and goes on to the function the pointer held.
    template <auto& slot, typename Function>
    struct Hook;
    template <auto& slot, typename Result, typename... Args>
    struct Hook<slot, Result (*)(Args...)> {
        static inline Result (*next)(Args...) = nullptr;
        static Result call(Args... args)
        {
            // glGen*(count, names) makes count objects; glCreate* makes one.
            if constexpr (sizeof...(Args) == 2) {
                sTotal += static_cast<uint64_t>(first(args...));
            } else {
                ++sTotal;
            }
            Result (*const target)(Args...) = next;
            // epoxy's first call resolves the entry point and overwrites the
            // pointer with it: stand in front again.
            struct Restore {
                ~Restore()
                {
                    if (slot != &call) {
                        next = slot;
                        slot = &call;
                    }
                }
            } restore;
            return target(args...);
        }
        template <typename First, typename... Rest>
        static First first(First value, Rest...)
        {
            return value;
        }
        static void install()
        {
            next = slot;
            slot = &call;
        }
        static void remove() { slot = next; }
    };

    struct Install {
        template <typename H>
        void operator()(H) const { H::install(); }
    };
    struct Remove {
        template <typename H>
        void operator()(H) const { H::remove(); }
    };
    template <auto& slot>
    using HookOf = Hook<slot, decltype(+slot)>;

    template <typename Action>
    static void forEachHook(Action action)
    {
        action(HookOf<epoxy_glGenBuffers>{});
        action(HookOf<epoxy_glGenTextures>{});
        action(HookOf<epoxy_glGenFramebuffers>{});
        action(HookOf<epoxy_glGenRenderbuffers>{});
        action(HookOf<epoxy_glGenSamplers>{});
        action(HookOf<epoxy_glGenVertexArrays>{});
        action(HookOf<epoxy_glCreateShader>{});
        action(HookOf<epoxy_glCreateProgram>{});
    }

    uint64_t mStart;
};

} // namespace layertest
