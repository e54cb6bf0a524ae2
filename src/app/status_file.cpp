#include "app/status_file.h"

#include "data/record_file.h"

int LoadStatus(const std::string& name, StatusRecord& status) {
    RecordFile file;
    if (int error = TryOpenRecordFile(name, kStatusRecordSize, file); error != 0) return error;
    status = DecodeStatusRecord(ReadRecord(file));
    CloseRecordFile(file);
    return 0;
}
