#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the page reaches its name.
enum class BulletinWay {
    Replace,  // a new file beside the name, renamed over it once complete
    InPlace,  // the directory refuses new files but the old bulletin may be written
    Direct,   // a terminal, pipe or device: nothing can be renamed over it
};

struct BulletinFile {
    std::string name;    // as given, for reports
    std::string target;  // the file the name leads to, symbolic links followed
    int handle = -1;
    BulletinWay way = BulletinWay::Replace;
};

// Makes ready to write the bulletin; an existing one is not touched yet. Failures end the
// run with the fatal-error report, and so does a name that leads to one of
// `boardFiles`, which the page must never replace.
BulletinFile CreateBulletin(const std::string& name,
                            const std::vector<std::string>& boardFiles = {});

// Writes the whole page, flushes it to disk and puts it in place as the run's last step.
void CommitBulletin(BulletinFile& file, std::string_view page);

// Removes the new file while it is half made; the old bulletin stays as it was.
void AbandonBulletin();

// Ctrl-C ends the run at once with status 255; SIGTERM and SIGHUP end it by their own
// signal. Each removes what the run left half made first. A closed pipe is a failed write.
void InstallInterruptHandlers();
