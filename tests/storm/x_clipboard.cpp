/*
 * Acts as the owner of the X CLIPBOARD selection from an unmapped 1x1 window. offer stores the
 * text and claims ownership. serve_until_taken then handles the display's events until a requestor
 * has been sent the text or the deadline passes. answer_next_request answers TARGETS with the two
 * supported targets, answers UTF8_STRING with the stored bytes, and refuses any other target.
 * offer has to come first, since text_ is what gets served.
 */
#include "x_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <array>

namespace storm {

namespace {

    Atom atom(Display* display, const char* name)
    {
        // With only_if_exists False the server creates the atom if it does not exist yet, so the
        // same name always gives the same atom.
        return XInternAtom(display, name, False);
    }

}

ClipboardOwner::ClipboardOwner(Display* display)
    : display_(display)
    , window_(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0))
{
}

ClipboardOwner::~ClipboardOwner()
{
    XDestroyWindow(display_, window_);
}

void ClipboardOwner::offer(std::string text)
{
    text_ = std::move(text);
    // Each call takes ownership again, so a pasting program sees a new owner even when the text is
    // unchanged.
    XSetSelectionOwner(display_, atom(display_, "CLIPBOARD"), window_, CurrentTime);
    XFlush(display_);
}

bool ClipboardOwner::serve_until_taken(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Events that Xlib has already read into its queue are handled first, because poll only
        // sees bytes still waiting on the socket.
        while (XPending(display_) > 0) {
            if (answer_next_request())
                return true;
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable { ConnectionNumber(display_), POLLIN, 0 };
        // This wakes on socket input or when the time left runs out. Its result is ignored; the
        // loop checks the queue and the deadline again.
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}

bool ClipboardOwner::answer_next_request()
{
    XEvent event {};
    // Events other than selection requests, such as a SelectionClear, are consumed here and
    // dropped.
    XNextEvent(display_, &event);
    if (event.type != SelectionRequest)
        return false;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    const Atom utf8_string = atom(display_, "UTF8_STRING");
    const Atom targets = atom(display_, "TARGETS");
    // Old clients name no property: the target's name is the one to use then.
    const Atom property = request.property == None ? request.target : request.property;

    XSelectionEvent reply {};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = property;
    bool took_text = false;
    if (request.target == targets) {
        // A TARGETS answer is two atoms in format 32. It does not count as the text being taken,
        // so serving goes on for the requestor's next request.
        const std::array<Atom, 2> offered { targets, utf8_string };
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
    } else if (request.target == utf8_string) {
        // The stored bytes go out unchanged in format 8, with their length as the element count.
        XChangeProperty(display_, request.requestor, property, utf8_string, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        took_text = true;
    } else {
        // A property of None in the notify tells the requestor that this target was refused.
        reply.property = None;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
    return took_text;
}

} // namespace storm
