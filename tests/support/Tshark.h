#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// tshark as an outside judge of exported pcaps: each packet's fields as text, tab-separated.
namespace tshark {

[[nodiscard]] inline bool Installed() {
    return std::system("tshark -v >/dev/null 2>&1") == 0;
}

// The standard output of `command`.
[[nodiscard]] inline std::string Run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    ::pclose(pipe);
    return output;
}

// `fields` of every packet of `path`, read with `options` (decode-as and preferences).
[[nodiscard]] inline std::vector<std::vector<std::string>>
Fields(const std::string& path, const std::string& options, const std::vector<std::string>& fields) {
    std::string command =
        "tshark -n -r '" + path + "' " + options + " -T fields -E separator=/t -E occurrence=f";
    for (const std::string& field : fields) {
        command += " -e " + field;
    }
    command += " 2>/dev/null";
    std::vector<std::vector<std::string>> packets;
    std::istringstream lines(Run(command));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> values;
        std::size_t from = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
            values.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        values.push_back(line.substr(from));
        values.resize(fields.size());
        packets.push_back(values);
    }
    return packets;
}

// What tshark needs to read a pcap of this program's serial frames as Modbus RTU with the CRC checked.
inline constexpr const char* kModbusRtu = "-d rtacser.data,mbrtu -o mbrtu.crc_verification:TRUE";

} // namespace tshark
