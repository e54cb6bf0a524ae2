#pragma once

#include <string>
#include <string_view>
#include <vector>

// Names as DOS and Windows read them: pure rules on the text (in UTF-8), the same wherever
// they are asked, for a host that keeps DOS's names (facts.reservedNames).

// A host that keeps DOS's devices opens one for a name in whatever directory and with
// whatever extension: "AFILES\COM1.ANS" is the modem.

// Whether the last component of `name` names a device: CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM0 to COM9 and LPT0 to LPT9 (with the superscript digits too), read as the part before
// the first dot or colon, without trailing spaces, in any case.
bool NamesADevice(std::string_view name);

// Whether a full name lies in the system's own namespaces (\\.\ and \\?\) other than as a
// drive's or a share's path: a disk, a volume or another device.
bool NamesSystemDevice(std::string_view full);

// Whether `name`, given as it was or made whole as `full`, leads to a device or a disk: a
// device's name in its last component, or a name in the system's own namespaces.
bool LeadsToADevice(std::string_view name, std::string_view full);

// Whether `name` is NUL alone, where a page is thrown away as a sysop trying it expects.
bool IsBareNul(std::string_view name);

// Whether the last component of `name` has a stream after its file name ("VANTLE.ANS:x",
// "Status.Dat::$DATA"), which a board cannot show.
bool NamesAStream(std::string_view name);

// The directories a run goes through to reach `directory` (a full path ending in its
// separator), from the one below its volume's root (C:\, \\server\share\, \\?\C:\ or
// \\?\Volume{...}\) down to `directory` itself, which is there even as a root, since it is
// where a file is made.
std::vector<std::string> DirectoriesOnTheWay(const std::string& directory);

// The directory that holds `directory`, ending in its separator; empty for a root.
std::string ParentOf(const std::string& directory);

// Whether `directory` is its volume's root.
bool IsVolumeRoot(const std::string& directory);

// `path` without the \\?\ (or \\?\UNC\) prefix that lets a path pass 260 characters, as
// the same drive's or share's path is written without it; any other path as it is.
std::string WithoutLongPrefix(const std::string& path);
