#pragma once

#include "capture/CViewSetting.h"

#include <cstdint>
#include <functional>
#include <vector>

// A command whose check mark shows a view-settings field holding `value`.
struct CheckedCommand {
    int id;
    std::int32_t value;
};

// The program's command table as the layers below the program see it: they bind the handlers of their
// own commands (ids in CommandIds.h) and may read which value a command's check mark stands for. When a
// command is enabled and when it is checked are rules of the table's definitions, never of a binding.
class ICommandBinder {
public:
    using Handler = std::function<void()>;

    ICommandBinder() = default;
    ICommandBinder(const ICommandBinder&) = delete;
    ICommandBinder& operator=(const ICommandBinder&) = delete;
    virtual ~ICommandBinder() = default;

    // Binds the command's one handler. Throws std::logic_error for an id without a definition and for a
    // command already bound: which handler runs must not depend on the order of binding.
    virtual void Bind(int id, Handler handler) = 0;
    // The commands whose check mark shows `field`, in the order of their ids.
    [[nodiscard]] virtual std::vector<CheckedCommand>
    CommandsChecking(std::int32_t CViewSetting::*field) const = 0;
};
