#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/failure.h"

// The run's one bulletin. The page replaces an old bulletin only once it is complete, so
// a failed run leaves yesterday's page as it was; only a failure to make the replacement
// lasting (the directory's sync) is reported with the new page already in place.

// Makes ready to write the bulletin `name`; an existing one is not touched yet. A name
// that leads to one of `boardFiles`, which the page must never replace, is refused.
std::optional<Failure> CreateBulletin(const std::string& name,
                                      const std::vector<std::string>& boardFiles = {});

// Writes the whole page, flushes it to disk and puts it in place: the run's last step.
std::optional<Failure> CommitBulletin(std::string_view page);

// Removes the new file while it is half made; the old bulletin stays as it was.
void AbandonBulletin();

// Whether `entry` is a name the page's new files are given (".vantle-" and six letters or
// digits), so that those a run ended by force left behind are known for what they are.
bool IsNewBulletinName(std::string_view entry);
