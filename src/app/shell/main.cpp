#include "app/shell/ProgramMain.h"
#include "view/FileName.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // As file names: bytes that are not UTF-8 are kept, so that such a name opens and is written.
        arguments.append(FileNameText(QByteArray(argv[i])));
    }
    return ProgramMain(argc, argv, arguments);
}
