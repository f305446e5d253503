#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class CHandOverServer;
class CPendingOpens;
class CSingleInstanceLock;
class IUserPrompts;
struct HandOverRequest;

// One running copy per program name: the lock, and for the copy that holds it the hand-over server and
// the files waiting for its window; a later start hands its file (or a request to come forward) to the
// running copy and ends.
class CSingleInstance {
public:
    // What the window does for the hand-over.
    struct Window {
        std::function<bool()> shown;                               // the window is up
        std::function<bool()> ready;                               // it can take a file now
        std::function<void(const QByteArray& token)> bringToFront; // with the later start's focus token
        std::function<void(const QString& path)> open;             // a handed-over file
    };

    // Takes the lock of `programName`.
    CSingleInstance(const QString& programName, IUserPrompts& prompts);
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;
    ~CSingleInstance();

    // Another copy runs: this start must end.
    [[nodiscard]] bool RunsElsewhere() const;
    // While RunsElsewhere: hands `file` (absolute, or empty for none) to the running copy with this
    // start's focus token; a start without a file, or one the running copy did not take, is told
    // "すでに起動されています。". True when the running copy took the file.
    bool HandOver(const QString& file, const QByteArray& activationToken);
    // When this copy holds the lock: takes later starts' requests for `window` until StopListening. When
    // the lock's place cannot be trusted, tells the user that this start checks no second copy.
    void Listen(Window window);
    void StopListening();
    // Lets a later start run (at the end of the program).
    void Release();

private:
    // False when the file cannot wait to be opened (too many wait).
    bool OnRequest(const HandOverRequest& request);

    QString m_programName;
    IUserPrompts& m_prompts;
    Window m_window;
    std::unique_ptr<CSingleInstanceLock> m_lock;
    std::unique_ptr<CPendingOpens> m_pendingOpens;
    std::unique_ptr<CHandOverServer> m_server;
};
