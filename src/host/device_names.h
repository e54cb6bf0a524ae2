#pragma once

#include <string_view>

// Names that a host which keeps DOS's devices (facts.devicesByName) opens as a device, in
// whatever directory and with whatever extension: "AFILES\COM1.ANS" is the modem. Pure
// rules on the text, the same wherever they are asked.

// Whether the last component of `name` names a device: CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM0 to COM9 and LPT0 to LPT9 (with the superscript digits too), read as the part before
// the first dot or colon, without trailing spaces, in any case.
bool NamesADevice(std::string_view name);

// Whether a full name lies in the system's own namespaces (\\.\ and \\?\) other than as a
// drive's or a share's path: a disk, a volume or another device.
bool NamesSystemDevice(std::string_view full);

// Whether `name` is NUL alone, where a page is thrown away as a sysop trying it expects.
bool IsBareNul(std::string_view name);

// Whether the last component of `name` has a stream after its file name ("VANTLE.ANS:x",
// "Status.Dat::$DATA"), which a board cannot show.
bool NamesAStream(std::string_view name);
