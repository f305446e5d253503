/*
 * Plays a moving GPS receiver: Next hands out words from a script and, whenever that runs dry, has
 * one more second of sentences queued. The constructor draws the starting state from the seed;
 * QueueSecond reports the current state and then lets Move advance it, so the first second shows
 * the starting state. All three draw from m_random, so the number and order of the draws decide
 * what a seed yields: adding or moving one changes the journey. QueueSentence counts its
 * characters in m_burstCharacters, from which QueueSecond works out the quiet rest of the second.
 */
#include "boxsim/CNmeaSource.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
constexpr int kSatellitesPerGsv = 4;
constexpr std::size_t kMaxUsed = 12; // GSA's satellite fields

// Text beyond 95 characters is cut silently, so GSA and GSV, which grow with the satellites, are
// put together from short pieces.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    char text[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// "ddmm.mmmm,H" with the degrees' width of a latitude (2) or a longitude (3), rounded in whole units of
// the last digit so that the minutes never read 60.
std::string Angle(double degrees, int width, char positive, char negative) {
    constexpr long kUnitsPerDegree = 600'000; // ten-thousandths of a minute
    // For 12.5 degrees this gives 7,500,000 units: 12 whole degrees and 300,000 left over, printed
    // as 1230.0000.
    const long units = std::lround(std::fabs(degrees) * kUnitsPerDegree);
    const long minutes = units % kUnitsPerDegree;
    return Format("%0*ld%02ld.%04ld,%c", width, units / kUnitsPerDegree, minutes / 10'000, minutes % 10'000,
                  degrees >= 0 ? positive : negative);
}

} // namespace

CNmeaSource::CNmeaSource(const LineFormat& format, std::uint64_t seed) : m_script(format), m_random(seed) {
    m_secondOfDay = static_cast<int>(m_random.Range(0, 86'399));
    // Days stop at 28, which exists in each month, so Move needs no calendar.
    m_day = static_cast<int>(m_random.Range(1, 28));
    m_month = static_cast<int>(m_random.Range(1, 12));
    m_latitude = static_cast<double>(m_random.Range(0, 120'000)) / 1000.0 - 60.0;
    m_longitude = static_cast<double>(m_random.Range(0, 360'000)) / 1000.0 - 180.0;
    m_course = static_cast<double>(m_random.Range(0, 3599)) / 10.0;
    m_knots = static_cast<double>(m_random.Range(0, 250)) / 10.0;
    m_altitude = static_cast<double>(m_random.Range(0, 6000)) / 10.0;
    int prn = static_cast<int>(m_random.Range(1, 4));
    for (Satellite& s : m_satellites) {
        s.prn = prn;
        // Steps of at least 1 keep the numbers distinct, and the last is at most 4 + 10 * 3 = 34,
        // which fits two digits.
        prn += static_cast<int>(m_random.Range(1, 3));
        s.elevation = static_cast<int>(m_random.Range(0, 89));
        s.azimuth = static_cast<int>(m_random.Range(0, 359));
    }
    m_script.Pause(20'000'000);
}

bool CNmeaSource::Next(SimWord& word) {
    while (m_script.Empty()) {
        QueueSecond();
    }
    return m_script.Take(word);
}

void CNmeaSource::QueueSecond() {
    m_burstCharacters = 0;
    const std::string time = Time();
    const std::string position = Position();
    std::vector<int> used;
    for (Satellite& s : m_satellites) {
        // A satellite below 5 degrees takes no draw. Elevations stay as the constructor set them,
        // so the draws made here are equally many each second.
        s.snr = s.elevation < 5 ? 0 : static_cast<int>(m_random.Range(28, 48));
        if (s.elevation >= 10 && s.snr > 0 && used.size() < kMaxUsed) {
            used.push_back(s.prn);
        }
    }
    // With 8 satellites used, hdop is 0.6 + 4 / 8 = 1.1; the floor of 1 avoids dividing by zero
    // when none is used.
    const double hdop = 0.6 + 4.0 / static_cast<double>(std::max<std::size_t>(used.size(), 1));
    const double vdop = hdop * 1.4;
    const double pdop = std::sqrt(hdop * hdop + vdop * vdop);

    QueueSentence(Format("GPRMC,%s,A,%s,%05.1f,%05.1f,%02d%02d%02d,,,A", time.c_str(), position.c_str(),
                         m_knots, m_course, m_day, m_month, m_year));
    QueueSentence(Format("GPVTG,%05.1f,T,,M,%05.1f,N,%05.1f,K,A", m_course, m_knots, m_knots * 1.852));
    QueueSentence(Format("GPGGA,%s,%s,1,%02zu,%.1f,%.1f,M,46.9,M,,", time.c_str(), position.c_str(),
                         used.size(), hdop, m_altitude));
    std::string gsa = "GPGSA,A,3,";
    // Unused fields stay empty but keep their commas, so the three values after them hold their
    // positions.
    for (std::size_t k = 0; k < kMaxUsed; ++k) {
        gsa += k < used.size() ? Format("%02d,", used[k]) : std::string(",");
    }
    QueueSentence(gsa + Format("%.1f,%.1f,%.1f", pdop, hdop, vdop));
    // Rounds up: (11 + 3) / 4 = 3 sentences, the last with three satellites.
    constexpr int kGsvSentences = (kSatellites + kSatellitesPerGsv - 1) / kSatellitesPerGsv;
    for (int n = 0; n < kGsvSentences; ++n) {
        std::string gsv = Format("GPGSV,%d,%d,%02d", kGsvSentences, n + 1, kSatellites);
        for (int k = n * kSatellitesPerGsv; k < std::min(kSatellites, (n + 1) * kSatellitesPerGsv); ++k) {
            const Satellite& s = m_satellites[static_cast<std::size_t>(k)];
            gsv += Format(",%02d,%02d,%03d,%02d", s.prn, s.elevation, s.azimuth, s.snr);
        }
        QueueSentence(gsv);
    }
    const std::uint64_t burstNs = m_burstCharacters * m_script.CharacterNs();
    // The comparison comes first because the unsigned difference would wrap for a burst longer
    // than a second.
    m_script.Pause(burstNs < kNsPerSecond ? kNsPerSecond - burstNs : 0);
    Move();
}

void CNmeaSource::QueueSentence(const std::string& body) {
    std::uint8_t checksum = 0;
    for (const char c : body) {
        // XOR of the body alone, without `$` and `*`: the body AB gives 41 ^ 42 = 03 in
        // hexadecimal.
        checksum ^= static_cast<std::uint8_t>(c);
    }
    const std::string sentence = "$" + body + Format("*%02X\r\n", checksum);
    for (const char c : sentence) {
        m_script.Character(static_cast<std::uint8_t>(c), CW_DTR | CW_DSR | CW_CDC);
    }
    m_burstCharacters += sentence.size();
}

void CNmeaSource::Move() {
    constexpr double kRadians = std::numbers::pi / 180.0;
    const double nauticalMiles = m_knots / 3600.0;
    // A degree of latitude is 60 nautical miles. The limit of 80 degrees keeps the cosine that the
    // next step divides by well away from zero.
    m_latitude = std::clamp(m_latitude + std::cos(m_course * kRadians) * nauticalMiles / 60.0, -80.0, 80.0);
    m_longitude += std::sin(m_course * kRadians) * nauticalMiles / 60.0 / std::cos(m_latitude * kRadians);
    m_longitude = m_longitude > 180.0    ? m_longitude - 360.0
                  : m_longitude < -180.0 ? m_longitude + 360.0
                                         : m_longitude;
    // Turns by -2.0 to +2.0 degrees; adding 360 keeps the sum positive for fmod, so 1.0 - 2.0
    // becomes 359.0.
    m_course = std::fmod(m_course + static_cast<double>(m_random.Range(0, 40)) / 10.0 - 2.0 + 360.0, 360.0);
    m_knots = std::clamp(m_knots + static_cast<double>(m_random.Range(0, 6)) / 10.0 - 0.3, 0.0, 30.0);
    for (Satellite& s : m_satellites) {
        if (m_random.OneIn(30)) {
            s.azimuth = (s.azimuth + 1) % 360;
        }
    }
    if (++m_secondOfDay == 86'400) {
        m_secondOfDay = 0;
        if (++m_day > 28) {
            m_day = 1;
            // Month 12 becomes 12 % 12 + 1 = 1, and that is when the year steps.
            m_month = m_month % 12 + 1;
            m_year += m_month == 1 ? 1 : 0;
        }
    }
}

std::string CNmeaSource::Time() const {
    return Format("%02d%02d%02d.00", m_secondOfDay / 3600, m_secondOfDay / 60 % 60, m_secondOfDay % 60);
}

std::string CNmeaSource::Position() const {
    return Angle(m_latitude, 2, 'N', 'S') + "," + Angle(m_longitude, 3, 'E', 'W');
}
