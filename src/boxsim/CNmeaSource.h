#pragma once

#include "boxsim/CLineScript.h"
#include "boxsim/CWordSource.h"
#include "boxsim/LineFormat.h"
#include "boxsim/SimRandom.h"

#include <array>
#include <cstdint>
#include <string>

// A GPS receiver on RXD sending, once a second, its fix as the sentences RMC, VTG, GGA, GSA and GSV
// (three of them: it tracks eleven satellites) with their checksums, back to back, then keeping quiet
// until the next second begins. It moves along a slowly turning course. On a line too slow for a
// second's sentences, the next second's follow straight on. The same seed gives the same journey.
class CNmeaSource final : public CWordSource {
public:
    CNmeaSource(const LineFormat& format, std::uint64_t seed);

    bool Next(SimWord& word) override;

    static constexpr int kSatellites = 11;

private:
    struct Satellite {
        int prn = 0;
        int elevation = 0;
        int azimuth = 0;
        int snr = 0;
    };

    void QueueSecond();
    // `$`, the body, `*`, the checksum of the body and CR LF.
    void QueueSentence(const std::string& body);
    void Move();
    [[nodiscard]] std::string Time() const;
    [[nodiscard]] std::string Position() const;

    CLineScript m_script;
    SimRandom m_random;
    std::uint64_t m_burstCharacters = 0; // characters of the current second so far
    int m_secondOfDay = 0;
    int m_day = 1;
    int m_month = 1;
    int m_year = 27;
    double m_latitude = 0;  // degrees, north positive
    double m_longitude = 0; // degrees, east positive
    double m_course = 0;    // degrees true
    double m_knots = 0;
    double m_altitude = 0;
    std::array<Satellite, kSatellites> m_satellites{};
};
