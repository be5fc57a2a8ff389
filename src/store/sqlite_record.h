#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace store {

// A stored value: its text as stored and its whole number, each converted by the engine exactly
// as a read of that single field converts it. A read gives the text only where GBK holds it.
struct StoredValue {
    bool isNull = true;
    std::string bytes;
    std::int64_t number = 0;
};

// One record as read at one moment.
struct Record {
    std::int64_t rowId = 0;
    std::vector<StoredValue> values; // in column order

    // Reads the row the statement is on: the row id in column 0 and the fields after it.
    static Record read(sqlite3_stmt* statement);
};

} // namespace store
