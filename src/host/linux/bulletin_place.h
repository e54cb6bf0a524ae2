#pragma once

#include <sys/stat.h>

#include <string>

#include "host/bulletin_host.h"

// What a file's status says of it, as the policy compares files.
FileIdentity IdentityOf(const struct stat& info);

// Finds the place of `name`, a name the kernel can resolve: the directory that holds the
// file, open with O_PATH, and the file's own name in it. Symbolic links are followed one
// at a time, each relative to the directory that holds it, as the kernel follows them, so
// no joined name can grow past what the host allows. Failures name `name`, or the
// directory a link leads into when that directory is missing.
Result<BulletinPlace> FindBulletinPlace(const std::string& name);
