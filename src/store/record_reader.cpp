/*
 * Builds the read list once, texts first and then numbers, each field number made zero-based, so
 * that number(i) finds its value after all the texts.
 */
#include "store/record_reader.h"

namespace store {

RecordReader::RecordReader(Cursor& cursor, std::initializer_list<Field> texts,
                           std::initializer_list<Field> numbers)
    : cursor_(cursor), texts_(texts.size()) {
    for (const Field& field : texts)
        reads_.push_back({cursor.FieldNumber(field) - 1, true});
    for (const Field& field : numbers)
        reads_.push_back({cursor.FieldNumber(field) - 1, false});
    values_.resize(reads_.size());
}

} // namespace store
