#pragma once

#include <string>
#include <vector>

// The directories a run goes through to reach `directory` (a full path ending in its
// separator), from the one below its volume's root (C:\, \\server\share\, \\?\C:\ or
// \\?\Volume{...}\) down to `directory` itself, which is there even as a root, since it is
// where a file is made.
std::vector<std::wstring> DirectoriesOnTheWay(const std::wstring& directory);

// The directory that holds `directory`, ending in its separator; empty for a root.
std::wstring ParentOf(const std::wstring& directory);

// Whether `directory` is its volume's root.
bool IsVolumeRoot(const std::wstring& directory);
