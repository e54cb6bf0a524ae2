#include "app/status_file.h"

#include "app/host_paths.h"
#include "data/record_file.h"

int LoadStatus(StatusRecord& status) {
    RecordFile file;
    if (int error = TryOpenRecordFile(FindStatusFile(), kStatusRecordSize, file); error != 0)
        return error;
    status = DecodeStatusRecord(ReadRecord(file));
    CloseRecordFile(file);
    return 0;
}
