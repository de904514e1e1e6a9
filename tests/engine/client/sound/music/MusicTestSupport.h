// A message sink that keeps what the music code reported, and a reader over a text written
// to a temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/string/NameHash.h"
#include "engine/client/sound/music/AbcTuneReader.h"
#include "engine/client/sound/music/MusicMessages.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "support/TempHome.h"

namespace musictest {

struct Reported {
    std::uint32_t message = 0;
    std::uint32_t token = 0;
    std::int64_t line = -1;
    std::int64_t column = -1;
};

class MusicRecordingSink final : public music::MusicMessageSink {
public:
    void ShowMusicMessage(std::uint32_t messageId, const StringInfo* info) override
    {
        Reported r;
        r.message = messageId;
        if (info != nullptr) {
            r.token = info->GetToken();
            if (auto* v = dynamic_cast<const IntVariable*>(info->FindVariable(NameHash("LINE")))) r.line = v->value;
            if (auto* v = dynamic_cast<const IntVariable*>(info->FindVariable(NameHash("COLUMN")))) r.column = v->value;
        }
        reports.push_back(r);
    }
    std::vector<Reported> reports;
};

inline std::uint32_t Token(const char* name)
{
    return NameHash(name);
}

// Writes text to a file below home and opens a reader on it.
inline std::unique_ptr<music::AbcTuneReader> ReaderOver(const testsupport::TempHome& home, const std::string& text,
                                                        music::MusicMessageSink* sink,
                                                        const std::string& name = "tune.abc")
{
    home.WriteFile(name, text);
    auto reader = std::make_unique<music::AbcTuneReader>(sink);
    reader->OpenFileNarrow(home.Path(name).c_str());
    return reader;
}

} // namespace musictest
