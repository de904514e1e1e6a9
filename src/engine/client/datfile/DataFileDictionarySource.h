// The connection codecs' dictionaries as the data files hold them: data-type-1 objects found
// by key through data-id map 3, read as compression dictionaries (their two header records are
// the format id and the dictionary id, the format value is the version, the link DID names the
// dictionary to use instead, and the module data is the node data).
#pragma once

#include "net/message/DictionaryCompressor.h"

class DataFileDictionarySource final : public DictionarySource {
public:
    bool GetDictionary(std::uint32_t dataId, DictionaryData& data, std::uint32_t& redirect) override;
    std::uint32_t LookupMappedDID(std::uint32_t key, std::uint32_t map) override;
};
