#include "host/local_time.h"

#include <algorithm>
#include <string_view>

#include "data/shown_text.h"
#include "host/clock.h"
#include "host/posix_zone.h"

namespace {

// TZ as it is now; nothing when it is unset or empty, which leaves the host's own zone.
const char* TimeZoneText(const char* timeZone) {
    return timeZone != nullptr && *timeZone != '\0' ? timeZone : nullptr;
}

// The value is shown as a name is, so that what it holds cannot act on the terminal, and
// cut short, since a report is one line.
std::string ShownZone(std::string_view text) {
    constexpr std::size_t kShown = 60;
    std::size_t cut = std::min(text.size(), kShown);
    // Not inside a character: back over the bytes that continue one.
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return ShownText(text.substr(0, cut), TextKind::Host) + (cut < text.size() ? "..." : "");
}

bool NearPageYears(std::int64_t instant) {
    return instant >= kYear1InUtc - kZoneReach && instant < kYear10000InUtc + kZoneReach;
}

}  // namespace

std::optional<std::string> ZoneRefusal(const ClockPrimitives& host, const char* timeZone) {
    const char* zone = TimeZoneText(timeZone);
    if (host.appliesTimeZone || zone == nullptr || ParsePosixZone(zone)) return std::nullopt;
    return "TZ=" + ShownZone(zone) +
           " is no zone this program can apply exactly: give an offset such as UTC0 or "
           "EST5, with daylight rules such as EST5EDT,M3.2.0,M11.1.0, or leave TZ unset "
           "for " +
           host.ownZone;
}

Result<ClockReading> LocalTimeAt(const ClockPrimitives& host, const char* timeZone,
                                 std::int64_t instant) {
    // The same bounds on every host, rather than wherever its own calls happen to stop.
    if (!NearPageYears(instant))
        return Failure{ErrorNumber::ClockUnreadable,
                       "read the clock: " + std::to_string(instant) +
                           " seconds lies too far outside the years 1 to 9999"};
    const char* text = TimeZoneText(timeZone);
    if (host.appliesTimeZone || text == nullptr) return host.localTimeAt(instant);
    std::optional<PosixZone> zone = ParsePosixZone(text);
    if (!zone)
        return Failure{ErrorNumber::ClockUnreadable,
                       "read the clock: " + *ZoneRefusal(host, timeZone)};
    return TimeInZone(*zone, instant);
}
