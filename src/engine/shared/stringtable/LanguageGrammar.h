// LanguageGrammar: the rules that differ between the client's languages (how numbers are
// written, which counts are singular, the flag letters of names and item names, the
// default font of text elements and the input method mode), and the process-wide holder
// through which the formatters and the substitution language read them.
//
// Every accessor copes with a missing record: it returns false (or 0) and leaves its
// output unchanged, since text may be formatted before the record is loaded and after it
// is released.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class Archive;

class LanguageGrammar {
public:
    LanguageGrammar() = default;
    virtual ~LanguageGrammar() = default;

    // The archive form (field order below).
    void Serialize(Archive& archive);
    // Adds the default font (when set) to a dependency set.
    template <class Sink> void GatherDependencies(Sink& set) const
    {
        if (defaultFont != 0) set.Add(defaultFont, 0);
    }
    std::uint32_t GetDataType() const { return 70; }
    bool IsSingularFlag(std::int64_t count) const;

    // Fields, in archive order.
    std::uint32_t firstWord = 0;
    std::uint16_t defaultRadix = 0;
    std::uint16_t minimumDigits = 0;
    bool padToMinimum = false;
    std::uint16_t groupSize = 0;
    RefWString digits;
    RefWString decimalPoint;
    RefWString groupSeparator;
    RefWString negativeFormat;
    bool singularZero = false;
    bool singularOne = false;
    bool singularMinusOne = false;
    bool singularAboveOne = false;
    bool singularBelowMinusOne = false;
    RefWString itemPrefixFlags;
    RefWString itemNameFlags;
    RefWString itemSuffixFlags;
    RefWString masculineFlags;
    RefWString feminineFlags;
    std::uint32_t defaultFont = 0;
    float textElementValue = 0.0f;
    std::uint32_t inputMethodMode = 0;
    std::uint32_t sourceSize = 0; // size of the archive buffer the record was read from

    // --- The process-wide holder ---------------------------------------------------------
    // Load publishes a cell filled through the installed StringTableServices; false when the
    // record is not found (the holder then points to an empty cell).
    static bool Load();
    static bool Unload();
    // Publishes a record owned by the caller (tests and tools); null publishes an empty cell.
    static void Install(LanguageGrammar* record);
    static void Uninstall();
    static bool IsLoaded();
    static const LanguageGrammar* Current();

    static bool GetDefaultRadix(std::uint16_t& out);
    static bool GetMinimumDigits(std::uint16_t& out);
    static bool GetPadToMinimum(bool& out);
    static bool GetGroupSize(std::uint16_t& out);
    static bool GetDigits(RefWString& out);
    static bool GetDecimalPoint(RefWString& out);
    static bool GetGroupSeparator(RefWString& out);
    static bool GetNegativeFormat(RefWString& out);
    static bool IsSingular(std::int64_t count, bool& out);
    static bool GetMasculineFlags(RefWString& out);
    static bool GetFeminineFlags(RefWString& out);
    static bool GetItemFlagSets(RefWString& prefix, RefWString& name, RefWString& suffix);
    static bool GetDefaultFont(std::uint32_t& out);
    static bool GetTextElementValue(float& out);
    static std::uint32_t GetInputMethodMode();
};
