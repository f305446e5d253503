#pragma once

#include <cstdint>
#include <span>
#include <string>

// What an NMEA 0183 sentence says, read from its characters on demand.
struct NmeaFields {
    bool present = false;
    std::string talker;       // "GP", "GN", "AI"; "P" for a proprietary sentence
    std::string sentenceType; // "GGA", "RMC", "VDM"; the maker's code and type for a proprietary one
    // The sentence without its check sum, its fields separated by spaces: "$GPRMC 123519 A 4807.038 N ...".
    std::string summary;
};

[[nodiscard]] NmeaFields DecodeNmeaFields(std::span<const std::uint8_t> characters);
