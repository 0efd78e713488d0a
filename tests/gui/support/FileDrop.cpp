/*
 * Acts as a drag-and-drop source under the X protocol on a second Xlib connection of its own, so
 * the target window sees a drop from another client. It makes a 1x1 source window, takes ownership
 * of XdndSelection, then sends the target's native window Enter and Position, and after that Drop.
 * Between steps serveUntil reads this connection's events, answering each SelectionRequest with
 * the URI list and noting XdndFinished, while the framework's message loop runs so the target can
 * react. The drop is sent only once the list has been served at least once, and the result is
 * whether XdndFinished came back in time.
 */
#include "support/FileDrop.h"

#include "support/GuiSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace
{
constexpr long xdndVersion = 3; // the newest the framework takes
// XdndEnter carries the protocol version in the top byte of its second word, so version 3 is sent
// as 3 << 24.
constexpr int versionShift = 24;
// XdndPosition packs the screen point into one word, x above y: (100, 40) becomes 100 << 16 | 40 =
// 6553640.
constexpr int positionShift = 16;
// Each wait asks for this, but waitUntil raises it to the hang limit when that is longer.
constexpr int answerTimeoutMs = 10000;
constexpr int pumpStepMs = 5;
constexpr int answerSettleMs = 200;

Atom atom (Display* display, const char* name)
{
    return XInternAtom (display, name, False);
}

// data.l has five slots, so callers pass at most five words; any slots not given stay zero from
// the value-initialised event.
void sendMessage (Display* display, Window to, Atom type, std::initializer_list<long> data)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (const auto value : data)
        event.xclient.data.l[i++] = value;
    // With an empty event mask the event goes to the client that created the target window. The
    // flush is needed because this connection is otherwise only touched when serveUntil reads it.
    XSendEvent (display, to, False, NoEventMask, &event);
    XFlush (display);
}

// Hands the URI list to whoever asks for the drag's selection.
void answerSelectionRequest (Display* display, const XSelectionRequestEvent& request, const std::string& uriList)
{
    // The list is written as 8-bit data into whatever property and type the requestor named,
    // whatever type it asked for, and the SelectionNotify below tells it the property is ready.
    XChangeProperty (display, request.requestor, request.property, request.target, 8, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (uriList.data()), (int) uriList.size());
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = request.property;
    reply.xselection.time = request.time;
    XSendEvent (display, request.requestor, False, NoEventMask, &reply);
    XFlush (display);
}
} // namespace

bool FileDrop::dropUriList (juce::Component& target, juce::Point<int> screenPosition, const std::string& uriList)
{
    auto* peer = target.getPeer();
    // The display is closed by the deleter on every return, including the early one when the
    // component has no peer.
    const std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);
    if (peer == nullptr || display == nullptr)
        return false;
    auto* x = display.get();
    const auto targetWindow = (Window) peer->getNativeHandle();
    // The source window is never mapped; its id is the first word of every message, and the target
    // sends its requests and replies to it.
    const auto source = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, 1, 1, 0, 0, 0);
    const auto uriListType = atom (x, "text/uri-list");
    // Owning XdndSelection is what sends the target's request for the data to this connection,
    // where serveUntil answers it.
    XSetSelectionOwner (x, atom (x, "XdndSelection"), source, CurrentTime);

    bool answered = false, finished = false;
    // Answers the target until the condition holds, the framework's loop running meanwhile.
    const auto serveUntil = [&] (const std::function<bool()>& condition) {
        return waitUntil (
            [&] {
                // Every pending event is handled before the framework's loop runs, so a request is
                // never left waiting while the target blocks on it.
                while (XPending (x) > 0)
                {
                    XEvent event {};
                    XNextEvent (x, &event);
                    if (event.type == SelectionRequest)
                    {
                        answerSelectionRequest (x, event.xselectionrequest, uriList);
                        answered = true;
                    }
                    else if (event.type == ClientMessage && event.xclient.message_type == atom (x, "XdndFinished"))
                        finished = true;
                }
                pumpMessages (pumpStepMs);
                return condition();
            },
            answerTimeoutMs);
    };

    const long position = ((long) screenPosition.x << positionShift) | (long) screenPosition.y;
    sendMessage (x, targetWindow, atom (x, "XdndEnter"),
                 { (long) source, xdndVersion << versionShift, (long) uriListType, None, None });
    sendMessage (x, targetWindow, atom (x, "XdndPosition"),
                 { (long) source, 0, position, CurrentTime, (long) atom (x, "XdndActionCopy") });
    // The framework asks for the list as the drag enters; the drop follows once it has it.
    if (! serveUntil ([&] { return answered; }))
        return false;
    // Lets the target finish taking in the list before the drop arrives.
    pumpMessages (answerSettleMs);
    sendMessage (x, targetWindow, atom (x, "XdndDrop"), { (long) source, 0, CurrentTime });
    // The wait's own result is not needed: finished is returned below, true only if XdndFinished
    // was read.
    serveUntil ([&] { return finished; });
    XDestroyWindow (x, source);
    XFlush (x);
    return finished;
}
