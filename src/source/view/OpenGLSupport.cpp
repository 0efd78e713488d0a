#include "source/view/OpenGLSupport.h"

// The framework's X11 declarations (its display and its run-time loaded Xlib) are needed
// here only; X11's macros stay out of every other file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <GL/glx.h>
#include <GL/glxext.h>

#include "shared/XErrorTrap.h"

#include <vector>

namespace
{
// What the view's context asks for: 8 bits per colour and alpha, 16 depth bits; the
// framework tries with 4 samples first and then without.
std::vector<int> visualAttributes (bool multisampled)
{
    return { GLX_RENDER_TYPE,
             GLX_RGBA_BIT,
             GLX_DOUBLEBUFFER,
             True,
             GLX_RED_SIZE,
             8,
             GLX_GREEN_SIZE,
             8,
             GLX_BLUE_SIZE,
             8,
             GLX_ALPHA_SIZE,
             8,
             GLX_DEPTH_SIZE,
             16,
             GLX_SAMPLE_BUFFERS,
             multisampled ? 1 : 0,
             GLX_SAMPLES,
             multisampled ? 4 : 0,
             None };
}

bool probe()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    int errorBase = 0, eventBase = 0;
    if (! glXQueryExtension (display, &errorBase, &eventBase))
        return false;

    const int screen = x11->xDefaultScreen (display);
    int count = 0;
    GLXFBConfig* configs = nullptr;
    for (const bool multisampled : { true, false })
    {
        const auto attributes = visualAttributes (multisampled);
        configs = glXChooseFBConfig (display, screen, attributes.data(), &count);
        if (configs != nullptr && count > 0)
            break;
        if (configs != nullptr)
            x11->xFree (configs);
        configs = nullptr;
    }
    if (configs == nullptr)
        return false;

    bool created = false;
    const auto createContext = (PFNGLXCREATECONTEXTATTRIBSARBPROC) glXGetProcAddressARB (
        (const GLubyte*) "glXCreateContextAttribsARB");
    if (createContext != nullptr)
    {
        const int contextAttributes[] = {
            GLX_CONTEXT_MAJOR_VERSION_ARB,    3,   GLX_CONTEXT_MINOR_VERSION_ARB, 2, GLX_CONTEXT_PROFILE_MASK_ARB,
            GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None
        };
        // A refused version arrives as an X error, which a host's handler might treat as fatal.
        GLXContext context = nullptr;
        bool refused = false;
        {
            XErrorTrap trap (display);
            context = createContext (display, configs[0], nullptr, True, contextAttributes);
            refused = trap.anyErrorSoFar();
        }
        created = context != nullptr && ! refused;
        if (context != nullptr)
            glXDestroyContext (display, context);
    }
    x11->xFree (configs);
    return created;
}
} // namespace

bool OpenGLSupport::offersCoreProfile32()
{
    JUCE_ASSERT_MESSAGE_THREAD
    static const bool offered = probe();
    return offered;
}
