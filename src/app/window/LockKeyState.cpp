/*
 * Asks the X server, over Qt's own display connection, for the state of named keyboard indicators,
 * and reports all keys off when Qt lacks xcb, no application object exists or the platform is not
 * X11.
 */
#include "app/window/LockKeyState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib after Qt: its macros (None, Bool, Status...) would clash with Qt's names.
#include <X11/XKBlib.h>

namespace {

bool Indicator(Display* display, const char* name) {
    // True means look up only: a name the server has never interned gives atom 0, which reads as
    // off.
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    return atom != 0 && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
}

} // namespace

LockKeys QueryLockKeys() {
#if QT_CONFIG(xcb)
    if (auto* x11 =
            qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (Display* display = x11->display()) {
            return {Indicator(display, "Caps Lock"), Indicator(display, "Num Lock"),
                    Indicator(display, "Scroll Lock")};
        }
    }
#endif
    return {};
}
