#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/failure.h"

// The run's bulletins. A page replaces an old bulletin only once it is complete, and every
// page that replaces its bulletin is complete before the first is put in place, so a run
// that fails before that leaves every old page as it was. A page that must be written into
// its old file comes after those, and a failure once some pages are in place says which
// bulletins have today's page and which still yesterday's.

// How many bulletins one run makes at most.
inline constexpr std::size_t kMostBulletins = 16;

// Makes ready to write each of the bulletins `names`; no existing one is touched yet. A
// name that leads to one of `boardFiles`, which no page may replace, or to a bulletin named
// before it, is refused before any new file is made; so is every name a page must not go to,
// except what only the open file shows (read-only, another's, a block device), which is
// refused as the file is opened, with every new file made so far removed.
std::optional<Failure> CreateBulletins(const std::vector<std::string>& names,
                                       const std::vector<std::string>& boardFiles = {});

// Writes each page, flushes it to disk and puts it in place, `pages` in the order of the
// names: the run's last step.
std::optional<Failure> CommitBulletins(const std::vector<std::string>& pages);

// Removes the new files while they are half made; the old bulletins stay as they were.
void AbandonBulletins();

// Whether `entry` is a name the page's new files are given (".vantle-" and six letters or
// digits), so that those a run ended by force left behind are known for what they are.
bool IsNewBulletinName(std::string_view entry);
