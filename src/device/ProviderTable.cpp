#include "device/ProviderTable.h"

#include "device/UserText.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array kTapOptions = {
    ProviderOption{
        "tap", "TXD_PORT,RXD_PORT",
        QT_TRANSLATE_NOOP("UserText", "--driver tap で: 回線の TXD を受けるポートと RXD を受けるポート "
                                      "(例: /dev/ttyUSB0,/dev/ttyUSB1)。"),
        "txd,rxd",
        QT_TRANSLATE_NOOP("UserText", "--driver tap には --tap TXDのポート,RXDのポート を指定してください"
                                      "（例: --tap /dev/ttyUSB0,/dev/ttyUSB1）。")},
};

constexpr std::array kRelayOptions = {
    ProviderOption{
        "relay", "PORT",
        QT_TRANSLATE_NOOP("UserText",
                          "--driver relay で: 中継するシリアルポート。アプリケーションは PORT "
                          "の代わりに、ステータスバー (と標準エラー出力) に示す疑似端末を開きます。"),
        "port",
        QT_TRANSLATE_NOOP("UserText", "--driver relay には --relay ポート "
                                      "を指定してください（例: --relay /dev/ttyUSB0）。")},
    ProviderOption{"relay-link", "PATH",
                   QT_TRANSLATE_NOOP("UserText", "--driver relay で: PATH を疑似端末へのリンクにもします "
                                                 "(そこにあるリンクは置き換えます)。"),
                   "link", nullptr},
};

constexpr std::array kStreamOptions = {
    ProviderOption{"stream-command", "COMMAND",
                   QT_TRANSLATE_NOOP(
                       "UserText", "--driver stream で: 標準出力にキャプチャ語 (.vtr の形式) を書くコマンド。"
                                   "入力したとおりに /bin/sh -c で実行し、停止で終了させます "
                                   "(例: 'ssh lab vantrel --record - --format vtr')。"),
                   "command", nullptr},
    ProviderOption{"stream-file", "PATH",
                   QT_TRANSLATE_NOOP(
                       "UserText", "--driver stream で: キャプチャ語 (.vtr の形式) を読むファイルか FIFO。"),
                   "file", nullptr},
};

constexpr std::array kProviders = {
    ProviderInfo{"sim", "libvantrel-boxsim.so", QT_TRANSLATE_NOOP("UserText", "模擬装置"), {}},
    ProviderInfo{"ftdi", "libvantrel-ftdi.so", QT_TRANSLATE_NOOP("UserText", "libftdi を通した装置"), {}},
    ProviderInfo{"tap", "libvantrel-tap.so",
                 QT_TRANSLATE_NOOP("UserText", "Y ケーブルにつないだ 2 つのシリアルポート (--tap と共に)"),
                 kTapOptions},
    ProviderInfo{"relay", "libvantrel-relay.so",
                 QT_TRANSLATE_NOOP("UserText", "シリアルポートへ中継する疑似端末 (--relay と共に)"),
                 kRelayOptions},
    ProviderInfo{"stream", "libvantrel-stream.so",
                 QT_TRANSLATE_NOOP("UserText",
                                   "コマンドの出力かファイル・FIFO のキャプチャ語 (--stream-command か "
                                   "--stream-file と共に)"),
                 kStreamOptions},
};

// `value` cut at every ',' into exactly as many parts as `keys` has; empty when it does not fit.
std::vector<std::pair<std::string, std::string>> Fill(std::string_view keys, std::string_view value) {
    std::vector<std::pair<std::string, std::string>> lines;
    // A value of one part is taken whole, commas and all (a command, a path).
    if (keys.find(',') == std::string_view::npos) {
        if (!value.empty()) {
            lines.emplace_back(keys, value);
        }
        return lines;
    }
    for (;;) {
        const std::size_t keyEnd = keys.find(',');
        const std::size_t valueEnd = value.find(',');
        if ((keyEnd == std::string_view::npos) != (valueEnd == std::string_view::npos)) {
            return {};
        }
        const std::string_view part = value.substr(0, valueEnd);
        if (part.empty()) {
            return {};
        }
        lines.emplace_back(keys.substr(0, keyEnd), part);
        if (keyEnd == std::string_view::npos) {
            return lines;
        }
        keys.remove_prefix(keyEnd + 1);
        value.remove_prefix(valueEnd + 1);
    }
}

} // namespace

std::span<const ProviderInfo> Providers() {
    return kProviders;
}

const ProviderInfo* FindProvider(std::string_view name) {
    const auto* found = std::find_if(kProviders.begin(), kProviders.end(),
                                     [name](const ProviderInfo& provider) { return provider.name == name; });
    return found == kProviders.end() ? nullptr : found;
}

ProviderSettingsResult
ComposeProviderSettings(const ProviderInfo* provider,
                        const std::vector<std::pair<std::string, std::string>>& given) {
    const auto valueOf = [&given](std::string_view option) -> const std::string* {
        const auto found =
            std::find_if(given.begin(), given.end(), [option](const auto& g) { return g.first == option; });
        // An empty value is an option not given.
        return found == given.end() || found->second.empty() ? nullptr : &found->second;
    };
    // An option of another provider is a mistake the user should hear of, not a setting to drop.
    for (const ProviderInfo& other : kProviders) {
        if (&other == provider) {
            continue;
        }
        for (const ProviderOption& option : other.options) {
            if (valueOf(option.name) != nullptr) {
                return {std::nullopt,
                        usertext::Compose(
                            QT_TRANSLATE_NOOP("UserText", "--%1 は --driver %2 と一緒に指定してください。"),
                            {option.name, std::string(other.name)})};
            }
        }
    }
    std::string settings;
    if (provider == nullptr) {
        return {settings, {}};
    }
    for (const ProviderOption& option : provider->options) {
        const std::string* value = valueOf(option.name);
        if (value == nullptr && option.needed == nullptr) {
            continue;
        }
        // Each setting is one line: a value of several lines would hand the provider settings of its own.
        if (value != nullptr && value->find('\n') != std::string::npos) {
            return {
                std::nullopt,
                usertext::Compose(QT_TRANSLATE_NOOP("UserText", "--%1 に改行は使えません。"), {option.name})};
        }
        const auto lines = value == nullptr ? decltype(Fill("", "")){} : Fill(option.keys, *value);
        if (lines.empty()) {
            return {std::nullopt, option.needed != nullptr ? option.needed : option.help};
        }
        for (const auto& [key, part] : lines) {
            settings += (settings.empty() ? "" : "\n") + key + '=' + part;
        }
    }
    return {settings, {}};
}
