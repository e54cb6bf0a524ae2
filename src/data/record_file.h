#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A board file of fixed-size records, opened read-only. The host layer provides these;
// every failure ends the run with its error number, so each returns only on success.
struct RecordFile {
    int handle = -1;
    std::string name;  // as opened, for the error report
    std::size_t recordSize = 0;
    std::int64_t recordsRead = 0;
    std::string buffer;  // read ahead in blocks, so records cost no system call each
    std::size_t bufferStart = 0;
};

RecordFile OpenRecordFile(const std::string& name, std::size_t recordSize);
// As OpenRecordFile, but a failed open gives its error number instead of ending the run;
// 0 when `file` is open.
int TryOpenRecordFile(const std::string& name, std::size_t recordSize, RecordFile& file);
// True once every byte of the file has been read.
bool AtEndOfFile(RecordFile& file);
// The next record; a record cut short ends the run with error 100.
std::string ReadRecord(RecordFile& file);
// The next record, or false when fewer bytes than a whole record remain (`record` then
// holds what there was). For reports on a board, which go on past such a record.
bool ReadWholeRecord(RecordFile& file, std::string& record);
// Reads past every remaining record and returns how many there were; a cut-short last
// record ends the run with error 100 as ReadRecord would.
std::int64_t SkipRemainingRecords(RecordFile& file);
void CloseRecordFile(RecordFile& file);
