// RecordArray: the growable array of four-word records the game UI keeps its bookkeeping in.
// It is a Buffer of records (owned or lent storage, bit 31 of the capacity word marking owned
// storage, the Buffer growth rule) under the names its users call: Reserve refuses a capacity
// below the count, Reset empties it (lent storage keeps every record within its capacity reset
// to the default record), Assign copies another array record by record and PushBack appends.
// The default record is the null data id and three zero words.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"

struct FourWordRecord {
    std::uint32_t dataId = 0;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    bool operator==(const FourWordRecord& other) const = default;
};

template <class Record = FourWordRecord> class RecordArray : public Buffer<Record> {
public:
    RecordArray() noexcept = default;
    // Over lent storage of slotCount records, which the array never frees.
    RecordArray(Record* slots, std::uint32_t slotCount) noexcept : Buffer<Record>(slots, slotCount) {}

    bool Reserve(std::uint32_t capacity) { return this->SetCapacity(capacity); }
    void Reset() { this->Clear(); }
    // False (and the array emptied) when the source's capacity cannot be had.
    bool Assign(const RecordArray& source)
    {
        if (this->Capacity() < source.Capacity()) {
            this->Clear();
            if (!this->SetCapacity(source.Capacity())) {
                return false;
            }
        }
        Buffer<Record>::operator=(source);
        return true;
    }
    bool PushBack(const Record& record) { return this->Add(record); }
};
