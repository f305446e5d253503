/*
 * Splits the address field of an NMEA sentence into talker and type, and builds a one-line
 * summary; input that does not begin with $ or ! comes back with present false.
 */
#include "decode/NmeaFields.h"

NmeaFields DecodeNmeaFields(std::span<const std::uint8_t> characters) {
    NmeaFields f;
    if (characters.empty() || (characters[0] != '$' && characters[0] != '!')) {
        return f;
    }
    std::string address;
    std::size_t i = 1;
    for (; i < characters.size(); ++i) {
        const char c = static_cast<char>(characters[i]);
        if (c == ',' || c == '*' || c == '\r' || c == '\n') {
            break;
        }
        address += c;
    }
    f.present = true;
    // "$PGRME" gives talker "P" and type "GRME", whereas "$GPRMC" splits after two characters into
    // "GP" and "RMC".
    if (!address.empty() && address[0] == 'P') {
        f.talker.assign(1, 'P');
        f.sentenceType = address.substr(1);
    } else {
        f.talker = address.substr(0, 2);
        f.sentenceType = address.size() > 2 ? address.substr(2) : std::string();
    }
    f.summary = static_cast<char>(characters[0]) + address;
    for (; i < characters.size(); ++i) {
        const char c = static_cast<char>(characters[i]);
        if (c == '*' || c == '\r' || c == '\n') {
            break;
        }
        // Bytes from 0x80 up fail this test whether char is signed or not, and show as dots.
        const bool printable = c >= 0x20 && c <= 0x7E;
        f.summary += c == ',' ? ' ' : (printable ? c : '.');
    }
    return f;
}
