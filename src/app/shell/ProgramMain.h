#pragma once

#include <QStringList>
#include <functional>

class CVantrelApp;

// What a variant of the program adds around the application object's run; each may be empty.
struct ProgramHooks {
    // Before InitInstance or the batch print.
    std::function<void(CVantrelApp&)> beforeStart;
    // After a successful InitInstance, before the event loop.
    std::function<void(CVantrelApp&)> started;
    // After the event loop, before ExitInstance.
    std::function<void(CVantrelApp&)> loopEnded;
};

// The program: answers help, version and mistakes in `arguments` (argv decoded, argv[0] included) without
// a display, prints a file, or runs the window until it closes. Returns the exit code.
int ProgramMain(int argc, char** argv, const QStringList& arguments, const ProgramHooks& hooks = {});
