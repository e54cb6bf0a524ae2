#include "data/last_callers.h"

#include "data/record_file.h"

LastCallers ReadLastCallers(const std::string& name) {
    RecordFile file = OpenRecordFile(name, kLastCallerSize);
    LastCallers callers;
    while (callers.count < kShownCallers && !AtEndOfFile(file))
        callers.first[callers.count++] = DecodeLastCaller(ReadRecord(file));
    callers.count += SkipRemainingRecords(file);
    CloseRecordFile(file);
    return callers;
}
