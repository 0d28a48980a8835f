// Headless EGL: Mesa's surfaceless platform first, else the first EGL device;
// a core-profile context without a config (EGL_KHR_no_config_context) made
// current with no surface (EGL_KHR_surfaceless_context).
#include "glcontext_egl.h"

#include "trace.h"

#include <epoxy/egl.h>

#include <cstring>

namespace bgfx {

namespace {

// Matches whole names in a space-separated list. A hit counts only between the ends of the list or
// spaces: "EGL_EXT_platform_base" found inside "EGL_EXT_platform_base_x" is followed by '_', so
// the search goes on behind it. A null list, which eglQueryString gives on failure, holds nothing.
bool hasExtension(const char* list, const char* name)
{
    if (list == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

EGLDisplay openPlatformDisplay()
{
    // Asking without a display returns the client extensions, which tell what can be called before
    // any display exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        return EGL_NO_DISPLAY;
    }
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) {
            return display;
        }
    }
    if (hasExtension(clientExtensions, "EGL_EXT_platform_device") &&
        hasExtension(clientExtensions, "EGL_EXT_device_enumeration")) {
        EGLDeviceEXT device = nullptr;
        EGLint count = 0;
        // Asks for one device at most; count tells whether one was written, since the call can
        // succeed with zero devices.
        if (eglQueryDevicesEXT(1, &device, &count) && count > 0) {
            return eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
        }
    }
    return EGL_NO_DISPLAY;
}

// EGL keeps the bound client API per thread; the layer needs OpenGL bound to
// make and release its context, and a host that renders with OpenGL ES expects
// its own API back. This scope binds OpenGL and gives the thread its API back.
class OpenGlApiScope {
public:
    OpenGlApiScope()
        : mSaved(eglQueryAPI())
    {
        eglBindAPI(EGL_OPENGL_API);
    }
    ~OpenGlApiScope() { eglBindAPI(mSaved); }
    OpenGlApiScope(const OpenGlApiScope&) = delete;
    OpenGlApiScope& operator=(const OpenGlApiScope&) = delete;

private:
    EGLenum mSaved;
};

// The process's display, initialised on first use and never terminated.
EGLDisplay processDisplay()
{
    static const EGLDisplay sDisplay = [] {
        EGLDisplay display = openPlatformDisplay();
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            BGFX_TRACE("EGL: no headless display\n");
            return EGL_NO_DISPLAY;
        }
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        OpenGlApiScope api;
        if (!hasExtension(extensions, "EGL_KHR_no_config_context") ||
            !hasExtension(extensions, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_API)) {
            BGFX_TRACE("EGL %d.%d: no config-less, surfaceless OpenGL contexts\n", major, minor);
            return EGL_NO_DISPLAY;
        }
        return display;
    }();
    return sDisplay;
}

EGLContext createCoreContext(EGLDisplay display)
{
    OpenGlApiScope api;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    return eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
}

} // namespace

GlContextEgl::~GlContextEgl()
{
    if (mContext != nullptr) {
        EGLDisplay display = processDisplay();
        const EGLenum callerApi = mCaller.api != 0 ? mCaller.api : eglQueryAPI();
        releaseOwnBinding();
        eglDestroyContext(display, static_cast<EGLContext>(mContext));
        if (!restoreCallerBinding()) {
            // Frees the per-thread state that EGL keeps for the current thread,
            // which binds the default API (OpenGL ES) again.
            eglReleaseThread();
            if (callerApi != EGL_OPENGL_ES_API) {
                eglBindAPI(callerApi);
            }
        }
    }
}

bool GlContextEgl::create()
{
    EGLDisplay display = processDisplay();
    if (display == EGL_NO_DISPLAY) {
        return false;
    }
    EGLContext context = createCoreContext(display);
    if (context == EGL_NO_CONTEXT) {
        BGFX_TRACE("EGL: no OpenGL 3.3 core context (error 0x%x)\n", eglGetError());
        return false;
    }
    rememberCallerBinding();
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        BGFX_TRACE("EGL: the context cannot be made current (error 0x%x)\n", eglGetError());
        eglDestroyContext(display, context);
        restoreCallerBinding();
        return false;
    }
    mContext = context;
    return true;
}

bool GlContextEgl::makeCurrent()
{
    if (mContext == nullptr) {
        return false;
    }
    if (isOwnCurrent()) {
        return true;
    }
    rememberCallerBinding();
    if (!eglMakeCurrent(processDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(mContext))) {
        BGFX_TRACE("EGL: the context cannot be made current on this thread (error 0x%x)\n", eglGetError());
        restoreCallerBinding();
        return false;
    }
    return true;
}

bool GlContextEgl::isOwnCurrent() const
{
    OpenGlApiScope api;
    return eglGetCurrentContext() == static_cast<EGLContext>(mContext);
}

void GlContextEgl::rememberCallerBinding()
{
    // The context current for the caller's bound API; OpenGL stays bound while
    // the layer's context is current.
    mCaller = {};
    mCaller.api = eglQueryAPI();
    EGLContext context = eglGetCurrentContext();
    if (context != EGL_NO_CONTEXT) {
        mCaller.display = eglGetCurrentDisplay();
        mCaller.draw = eglGetCurrentSurface(EGL_DRAW);
        mCaller.read = eglGetCurrentSurface(EGL_READ);
        mCaller.context = context;
    }
    eglBindAPI(EGL_OPENGL_API);
}

void GlContextEgl::releaseCurrent()
{
    if (mContext == nullptr || !isOwnCurrent()) {
        return;
    }
    // A host that renders with its own context finds it current again, as it
    // was before the call; a host without one is left with none. Either way
    // the thread's bound API is the one it had.
    releaseOwnBinding();
    restoreCallerBinding();
}

void GlContextEgl::releaseOwnBinding()
{
    OpenGlApiScope api;
    eglMakeCurrent(processDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GlContextEgl::restoreCallerBinding()
{
    const Binding caller = mCaller;
    mCaller = {};
    if (caller.api != 0) {
        eglBindAPI(caller.api);
    }
    return caller.context != nullptr &&
           eglMakeCurrent(static_cast<EGLDisplay>(caller.display), static_cast<EGLSurface>(caller.draw),
                          static_cast<EGLSurface>(caller.read), static_cast<EGLContext>(caller.context));
}

bool GlContextEgl::isAvailable()
{
    static const bool sAvailable = [] {
        EGLDisplay display = processDisplay();
        if (display == EGL_NO_DISPLAY) {
            return false;
        }
        // The trial context is never made current, so the caller's current context stays in place.
        EGLContext context = createCoreContext(display);
        if (context == EGL_NO_CONTEXT) {
            return false;
        }
        eglDestroyContext(display, context);
        return true;
    }();
    return sAvailable;
}

} // namespace bgfx
