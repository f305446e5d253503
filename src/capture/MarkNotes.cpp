#include "capture/MarkNotes.h"

#include "capture/CAtomicFile.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kHeader = "# Vantrel marks: word number (from 0), a tab, the comment\n";

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        default: // \\ and an unknown escape alike: the character itself
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::string MarkNotesPath(const std::string& capturePath) {
    return capturePath + ".marks";
}

std::string FormatMarkNotes(const MarkNotes& notes) {
    std::string text(kHeader);
    for (const auto& [word, comment] : notes) {
        if (comment.empty()) {
            continue;
        }
        text += std::to_string(word);
        text += '\t';
        text += Escaped(comment);
        text += '\n';
    }
    return text;
}

MarkNotes ParseMarkNotes(std::string_view text) {
    MarkNotes notes;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t tab = line.find('\t');
        if (line.empty() || line.front() == '#' || tab == std::string_view::npos || tab == 0) {
            continue;
        }
        std::uint64_t word = 0;
        const char* first = line.data();
        const char* last = line.data() + tab;
        const auto [ptr, ec] = std::from_chars(first, last, word);
        if (ec != std::errc() || ptr != last) {
            continue;
        }
        std::string comment = Unescaped(line.substr(tab + 1));
        if (!comment.empty()) {
            notes.emplace(word, std::move(comment));
        }
    }
    return notes;
}

MarkNotes LoadMarkNotes(const std::string& capturePath) {
    const int fd = ::open(MarkNotesPath(capturePath).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= kMostMarkNotesBytes) {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMostMarkNotesBytes) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return ParseMarkNotes(text);
}

FileResult SaveMarkNotes(const std::string& capturePath, const MarkNotes& notes) {
    const std::string path = MarkNotesPath(capturePath);
    bool any = false;
    for (const auto& entry : notes) {
        any = any || !entry.second.empty();
    }
    if (!any) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            return FileResult{false, errno};
        }
        return {};
    }
    CAtomicFile file(path);
    if (FileResult opened = file.Open(); !opened.ok) {
        return opened;
    }
    file.Append(FormatMarkNotes(notes));
    return file.Commit();
}
