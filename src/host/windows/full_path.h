#pragma once

#include <string>

#include "host/host_calls.h"

// The full path Windows makes of `name` from the current directory; `name` itself where
// it makes none.
std::wstring FullPath(const std::wstring& name);

// `path` ending in a separator, as a directory's full path is written here.
std::wstring WithSeparator(std::wstring path);

// The file a name leads to, links, junctions and mount points followed, as the system
// names it from the open file.
NamedFile FileBehind(const std::string& name);
