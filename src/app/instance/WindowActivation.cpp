#include "app/instance/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>

// Xlib after Qt: its macros (None, Bool, Status...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace {

#if QT_CONFIG(xcb)
// A startup notification message goes to the root window in pieces of 20 bytes, the first marked
// _NET_STARTUP_INFO_BEGIN, the last holding the ending NUL.
void SendStartupMessage(Display* display, Window window, const QByteArray& message) {
    const Window root = DefaultRootWindow(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.format = 8;
    const QByteArray bytes = message + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        event.xclient.message_type =
            XInternAtom(display, at == 0 ? "_NET_STARTUP_INFO_BEGIN" : "_NET_STARTUP_INFO", False);
        const QByteArray piece = bytes.mid(at, 20).leftJustified(20, '\0');
        std::copy(piece.begin(), piece.end(), event.xclient.data.b);
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
}

void ActivateOnX11(Display* display, Window window, const QByteArray& startupId) {
    XChangeProperty(display, window, XInternAtom(display, "_NET_STARTUP_ID", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(startupId.constData()),
                    static_cast<int>(startupId.size()));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // From an application, at the time of the user's action that launched the second start.
    event.xclient.data.l[0] = 1;
    event.xclient.data.l[1] = static_cast<long>(StartupIdTime(startupId));
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    SendStartupMessage(display, window, StartupRemoveMessage(startupId));
    XFlush(display);
}
#endif

} // namespace

QByteArray LaunchActivationToken() {
    const QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : wayland;
}

unsigned long StartupIdTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) {
        return 0;
    }
    bool ok = false;
    const unsigned long time = startupId.mid(at + 5).toULong(&ok);
    return ok && time <= 0xffffffffUL ? time : 0;
}

QByteArray StartupRemoveMessage(const QByteArray& startupId) {
    QByteArray quoted = startupId;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return "remove: ID=\"" + quoted + '"';
}

void ActivateWindow(QWidget& window, const QByteArray& token) {
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !token.isEmpty()) {
        // Qt's Wayland plugin takes the token from here when the window asks to be activated.
        qputenv("XDG_ACTIVATION_TOKEN", token);
    }
    window.raise();
    window.activateWindow();
#if QT_CONFIG(xcb)
    if (!wayland && !token.isEmpty()) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (Display* display = x11->display(); display != nullptr && window.windowHandle() != nullptr) {
                ActivateOnX11(display, static_cast<Window>(window.winId()), token);
            }
        }
    }
#endif
}
