#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One command-line option of a provider: `--NAME VALUE`, handed to the provider as "key=value" lines of
// its settings. Texts are patterns marked for the catalogue (context "UserText", see UserText.h).
struct ProviderOption {
    const char* name;      // without its dashes
    const char* valueName; // shown by --help
    const char* help;
    // The settings keys the value fills: one key, or several separated by ',' for a value of as many
    // parts separated by ',', none of them empty.
    const char* keys;
    // Shown when the option is missing or its value does not fit `keys`; nullptr: it may be left out.
    const char* needed;
};

// One provider of ours: a D2XX-compatible library beside the program, chosen by `--driver NAME`.
struct ProviderInfo {
    std::string_view name;
    const char* library; // its file name
    const char* help;    // what it reaches, for --driver's help
    std::span<const ProviderOption> options;
};

// Every provider, in the order --help names them.
[[nodiscard]] std::span<const ProviderInfo> Providers();
// The provider called `name`; nullptr when none is.
[[nodiscard]] const ProviderInfo* FindProvider(std::string_view name);

// The settings for `provider` (nullptr: a library of the user's, which takes no options) from the values
// of the providers' options given on the command line (option name, value; options not given are left
// out; an empty value counts as not given). Either the settings, or an error composed for the user
// (usertext::Compose).
struct ProviderSettingsResult {
    std::optional<std::string> settings;
    std::string error;
};
[[nodiscard]] ProviderSettingsResult
ComposeProviderSettings(const ProviderInfo* provider,
                        const std::vector<std::pair<std::string, std::string>>& given);
