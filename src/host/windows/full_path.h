#pragma once

#include <string>

#include "host/host_calls.h"

// The full path Windows makes of `name` from the current directory; `name` itself where
// it makes none.
std::wstring FullPath(const std::wstring& name);

// `path` ending in a separator, as a directory's full path is written here.
std::wstring WithSeparator(std::wstring path);

// `path` without the \\?\ (or \\?\UNC\) prefix that lets a path pass 260 characters, as
// the same path is written without it.
std::wstring WithoutLongPrefix(const std::wstring& path);

// The file a name leads to, links, junctions and mount points followed, as the system
// names it from the open file, without the long-path prefix where the path is short
// enough to go without it.
NamedFile FileBehind(const std::string& name);
