// The stream's library (libvantrel-stream.so, `vantrel --driver stream --stream-command COMMAND` or
// `--stream-file PATH`).
#include "providers/serial/LineProvider.h"
#include "providers/stream/CStreamSource.h"

LineProviderParts LineProvider() {
    // One stream per process; its command is ended when the library is unloaded. A pipe holds what is
    // not read yet, so no word is dropped while the program is busy.
    struct Provider {
        CStreamSource source;
        CLineDevice device{source, LineDeviceLimits{.waitForRoom = true}};
    };
    static Provider provider;
    return {provider.source, provider.device};
}
