// PFileParser: how the rest of the program reads and writes the text data format. It owns
// one NewParser and the settings for opening files, refuses binary node files, parses wide
// strings, and writes a PFileNode tree back as text (into a file or a string) as a
// pretty-printer that keeps the nodes' comments and breaks long lists over several lines.
//
// Guarantees:
//   - every text the writer writes reads back through NewParser as the same text, with the
//     same nesting;
//   - child lists are written with '[' and ']', two spaces of indentation per level, lines
//     ending with LF in strings and CR LF in files;
//   - a write that fails leaves string outputs unchanged and reports nothing; retries of a
//     locked file sleep on the monotonic clock and never touch the game clock.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/container/List.h"
#include "core/string/RefString.h"

class NewParser;
class PFileNode;

// Where the writer's characters go: a C stream or a string.
struct PFileWriteTarget {
    bool toStream = false;
    std::FILE* stream = nullptr;
    RefString* text = nullptr;
};

// The first 32-bit word (little-endian) of a binary node file.
inline constexpr std::uint32_t kBinaryNodeFileMagic = 0xAAAAAAAAu;

class PFileParser {
public:
    explicit PFileParser(List<RefString>* includedFiles = nullptr);
    ~PFileParser();
    PFileParser(const PFileParser&) = delete;
    PFileParser& operator=(const PFileParser&) = delete;

    bool ReadFile(PFileNode* root, const RefString& path, bool keepOpen);
    bool ParseWideString(PFileNode* root, const RefWString& text);
    bool WriteFile(PFileNode* root, const RefString& path);
    bool WriteString(PFileNode* root, RefString& out);
    bool WriteWideString(PFileNode* root, RefWString& out);

    void SetOpenAttempts(std::uint32_t attempts) { m_openAttempts = attempts; }
    std::uint32_t GetOpenAttempts() const { return m_openAttempts; }
    void SetRetryDelay(double seconds) { m_retryDelay = seconds; }
    double GetRetryDelay() const { return m_retryDelay; }
    void SetLineWidth(std::uint32_t width) { m_lineWidth = width; }
    std::FILE* GetKeptStream() const { return m_keptStream; }
    List<RefString>* GetIncludedFiles() const { return m_includedFiles; }
    NewParser& GetReader() { return *m_reader; }

    // The width of the node on one line, limit + 1 when it is too wide or nests more than
    // levels deep (separators between children are not counted).
    std::uint32_t MeasureWidth(PFileNode* node, std::uint32_t limit, std::uint32_t levels) const;

private:
    bool WriteChildren(PFileWriteTarget& target, PFileNode* node);
    void WriteNode(PFileWriteTarget& target, PFileNode* node);
    void WriteComment(PFileWriteTarget& target, const RefString& comment);
    void WriteToken(PFileWriteTarget& target, const RefString& text);
    void WriteIndent(PFileWriteTarget& target);
    void WriteSeparator(PFileWriteTarget& target);
    void WriteNewline(PFileWriteTarget& target);
    void Put(PFileWriteTarget& target, char c);
    void Put(PFileWriteTarget& target, const char* text);

    NewParser* m_reader;
    std::FILE* m_keptStream = nullptr;
    std::uint32_t m_openAttempts = 1;
    double m_retryDelay = 0.0;
    std::int32_t m_depth = 0;
    bool m_pretty = true;
    bool m_firstItem = true;
    bool m_blankLinePending = false;
    std::uint32_t m_lineWidth = 120;
    List<RefString>* m_includedFiles;
};
