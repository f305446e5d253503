#include "RefusedPosts.h"

#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The queue refuses the events of the receiver a test names (see PostsRefused).
class TestApplication final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

protected:
    bool compressEvent(QEvent* event, QObject* receiver, QPostEventList* posted) override {
        RefusedPosts& refusing = PostsRefused();
        if (receiver != nullptr && receiver == refusing.receiver.load() &&
            event->type() == refusing.type.load()) {
            delete event;
            ++refusing.refused;
            return true;
        }
        return QCoreApplication::compressEvent(event, receiver, posted);
    }
};

} // namespace

// Tests of the QtCore-only layers need an application object for posted events, and nothing more.
int main(int argc, char** argv) {
    // The windows under test and the programs they start speak the program's own language, whatever
    // the tester's locale (a test that wants another sets its own).
    setenv("LANGUAGE", "ja", 1);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
