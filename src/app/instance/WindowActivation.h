#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// The token a start was given to take the focus with: XDG_ACTIVATION_TOKEN (Wayland) or else
// DESKTOP_STARTUP_ID (X11). Read before the GUI starts, since Qt takes the X11 one out of the
// environment when it connects to the display.
[[nodiscard]] QByteArray LaunchActivationToken();

// The time of the user's action that a startup notification's identifier carries ("..._TIME<n>"), by
// which an X11 window manager tells a wanted activation from focus stealing; 0 when it carries none.
[[nodiscard]] unsigned long StartupIdTime(const QByteArray& startupId);

// The startup notification message that ends the launch feedback of `startupId`.
[[nodiscard]] QByteArray StartupRemoveMessage(const QByteArray& startupId);

// Shows `window` and gives it the focus, with the token of the start that asked for it (empty: none).
// Wayland: Qt hands the token to the compositor with the activation. X11: the window is marked with the
// identifier, activated at the time it carries and the launch feedback ended, as the startup
// notification convention asks of a program that answers a launch with a window it already has.
void ActivateWindow(QWidget& window, const QByteArray& token);
