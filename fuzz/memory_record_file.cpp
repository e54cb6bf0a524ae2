// The record-file layer over memory, with the same shape rules as the host's: reads take
// whole records, a cut-short record fails with error 100.
#include "memory_record_file.h"

#include <map>

#include "data/record_file.h"

namespace {

// The map lives inside the function, so it is built at first use and kept between fuzz inputs
// until SetMemoryFile overwrites a name.
std::map<std::string, std::string>& Files() {
    static std::map<std::string, std::string> files;
    return files;
}

}  // namespace

void SetMemoryFile(const std::string& name, std::string bytes) { Files()[name] = std::move(bytes); }

int TryOpenRecordFile(const std::string& name, std::size_t recordSize, RecordFile& file) {
    auto found = Files().find(name);
    if (found == Files().end()) return 2;
    // The whole file goes into the buffer at opening, so reads only move bufferStart and never
    // refill.
    file = RecordFile{0, name, recordSize, 0, found->second, 0};
    return 0;
}

RecordFile OpenRecordFile(const std::string& name, std::size_t recordSize) {
    RecordFile file;
    if (int error = TryOpenRecordFile(name, recordSize, file); error != 0)
        throw BoardFileFailure{error};
    return file;
}

bool AtEndOfFile(RecordFile& file) { return file.bufferStart == file.buffer.size(); }

// substr stops at the buffer's end: with 10-byte records and 4 bytes left, `record` gets those 4,
// bufferStart reaches the end and the result is false. At the end itself the record comes back
// empty, also false.
bool ReadWholeRecord(RecordFile& file, std::string& record) {
    record = file.buffer.substr(file.bufferStart, file.recordSize);
    file.bufferStart += record.size();
    ++file.recordsRead;
    return record.size() == file.recordSize;
}

std::string ReadRecord(RecordFile& file) {
    std::string record;
    if (!ReadWholeRecord(file, record)) throw BoardFileFailure{100};
    return record;
}

// Counts what is left without reading it; recordSize must not be zero. With 10-byte records, 30
// bytes left give 3, while 25 throw error 100 and leave the position unmoved.
std::int64_t SkipRemainingRecords(RecordFile& file) {
    std::size_t rest = file.buffer.size() - file.bufferStart;
    if (rest % file.recordSize != 0) throw BoardFileFailure{100};
    file.bufferStart = file.buffer.size();
    return static_cast<std::int64_t>(rest / file.recordSize);
}

void CloseRecordFile(RecordFile&) {}
