#include "providers/serial/ProviderSettings.h"

#include "device/UserText.h"

#include <algorithm>
#include <sstream>

provider::Error ParseProviderSettings(const std::string& text, std::initializer_list<const char*> keys,
                                      std::map<std::string, std::string>& values) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
        if (equals == std::string::npos || !known) {
            return {provider::Cause::Settings,
                    usertext::Compose(QT_TRANSLATE_NOOP("UserText", "不明な設定「%1」があります。"), {line})};
        }
        values[key] = line.substr(equals + 1);
    }
    return {};
}
