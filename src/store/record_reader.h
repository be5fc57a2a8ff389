#pragma once

#include "store/cursor.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace store {

// Fields of a cursor's records named once and read together: a walk over years of records reads
// each record in one call, its texts left where the engine holds them. Each field reads as
// ReadText or ReadInt would read it.
class RecordReader {
public:
    RecordReader(Cursor& cursor, std::initializer_list<Field> texts,
                 std::initializer_list<Field> numbers);

    // Reads the cursor's current record; false as a read of one of its fields would be.
    bool read() { return cursor_.ReadFields(reads_, values_); }
    // The texts in the order named, good until the cursor moves or reads again.
    std::string_view text(std::size_t index) const { return values_[index].text; }
    std::int64_t number(std::size_t index) const { return values_[texts_ + index].number; }

private:
    Cursor& cursor_;
    std::size_t texts_;
    std::vector<FieldRead> reads_;
    std::vector<FieldValue> values_;
};

} // namespace store
