// GameTimeDesc: the calendar of the game clock, a database object of data type 2.
//
// It holds the length of a day, the days of a year, where the calendar starts, when night
// begins and ends, the named parts of the day and the seasons. The stored form is the
// common object header followed by the fields in declaration order, little-endian. Every
// list count is checked against the bytes left before anything is allocated; a count that
// cannot fit fails the archive with E_FAIL and leaves that list empty.
//
// IsUsableCalendar tells whether the clock can run on the description: a day length that
// is not a positive number or a year without days would divide by zero.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/database/DBObject.h"

class GameTimeDesc : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 2;

    struct DayPeriod {
        float start = 0.0f;         // time of day in [0, 1]
        std::int32_t nameToken = 0; // string-table token of the period's name
    };
    struct Season {
        std::int32_t nameToken = 0; // string-table token of the season's name
        std::int32_t startDay = 0;  // first day of the year (0-based)
    };

    explicit GameTimeDesc(DID did = InvalidDID) noexcept : DBObject(did) {}

    void Serialize(Archive& archive) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new GameTimeDesc(); }
    static DBObject* Create() { return new GameTimeDesc(); }

    // A positive, non-NaN day length and at least one day per year.
    bool IsUsableCalendar() const;

    float dayLength = 100000.0f;
    std::int32_t daysPerYear = 1;
    double epochOffset = 0.0;
    std::int32_t baseYear = 0;
    float dusk = 0.75f;
    float dawn = 0.25f;
    Buffer<DayPeriod> periods;
    Buffer<std::uint32_t> words;
    Buffer<Season> seasons;
    std::int32_t eraToken = 0;

protected:
    ~GameTimeDesc() override = default;
};

// Registers the type cache of data type 2 with the database.
bool RegisterGameTimeDescType();
