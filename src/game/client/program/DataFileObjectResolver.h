// DataFileObjectResolver: what the open data files say about the data object a script object
// stands for, answered to the world natives that ask the process's resolver (class 2144).
//
// It is installed once, when the program opens its data-file cache, and follows that cache:
// while no cache is open (before, or after it closes) every question answers 0. The questions
// are about the object's data id (its own for an object made from one, none otherwise): the
// id itself, whether the open files hold it, its data type, the version the server marked it
// with, and the language the files are read in (0 for an object without a data id). Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"

class CLCache;

class DataFileObjectResolver final : public DataObjectResolver {
public:
    // The process's resolver, installed with the world natives on first use.
    static DataFileObjectResolver& Install();

    // The cache the answers come from; null while none is open. Not owned.
    void SetCache(CLCache* cache) noexcept { m_cache = cache; }

    std::uint32_t Ask(Question question, const ScriptObject& object) override;

private:
    DataFileObjectResolver() = default;
    CLCache* m_cache = nullptr;
};
