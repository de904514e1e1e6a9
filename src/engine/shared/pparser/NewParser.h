// NewParser: the reader of the text data format, the plain-text tree format of key maps and
// of the node trees scripts parse and print. A file or a string becomes a tree of PFileNode
// objects: one node per token, children for bracketed lists, each node marked with its
// file, line and column and with the '#' comments around it, so a tree written back by
// PFileParser keeps them.
//
// Guarantees:
//   - every problem is reported on the data-parser channel through ReportDiagnostic with a
//     file position; errors fail the parse, warnings do not;
//   - "!include" directives splice the top-level nodes of other files in place; a file that
//     is already being included (a cycle) is refused with a warning, and include chains and
//     bracket nesting are bounded (kMaxIncludeDepth, kMaxNestingDepth) so data can neither
//     loop nor exhaust the stack;
//   - a failed parse leaves in the root the nodes read before the failure;
//   - after any parse the lexer is idle and the file closed (unless the caller kept it).
// Callers go through PFileParser, which owns one NewParser.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/container/List.h"
#include "core/string/RefString.h"

class PFileNode;
class PFileParser;

// Include files nested deeper than this fail the parse.
inline constexpr std::uint32_t kMaxIncludeDepth = 64;
// Bracket levels (summed over nested includes) beyond this fail the parse.
inline constexpr std::uint32_t kMaxNestingDepth = 1000;

// The character source of the reader: a file read in 4,096-byte blocks or a string.
class ParserLexer {
public:
    ParserLexer() = default;
    ~ParserLexer();
    ParserLexer(const ParserLexer&) = delete;
    ParserLexer& operator=(const ParserLexer&) = delete;

    // Opens the file with the given number of attempts, sleeping the delay between them.
    // With keptStream the file is opened for update, locked exclusively and handed to the
    // caller (who closes it); otherwise it is opened for reading with a shared lock.
    bool OpenFile(const RefString& path, std::FILE** keptStream, std::uint32_t attempts, double retryDelaySeconds);
    void OpenString(const RefString& text);
    // Closes an owned file; line 1, column 1, end flag set.
    void Reset();

    // Consumes the current character and reads the next; returns the consumed one.
    char Advance();
    void SkipSeparators(bool overNewlines);

    char Current() const { return m_current; }
    bool IsEnd() const { return m_end; }
    std::int32_t GetLine() const { return m_line; }
    std::uint16_t GetColumn() const { return m_column; }
    bool IsFile() const { return m_kind == Kind::File; }

private:
    enum class Kind { None, File, String };
    int ReadByte();
    char ReadNext();
    void CloseFile();

    Kind m_kind = Kind::None;
    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
    unsigned char m_buffer[4096] = {};
    std::size_t m_fill = 0;
    std::size_t m_index = 0;
    int m_pushedBack = -2; // a byte read ahead while folding CR LF; -2 = none
    RefString m_text;
    std::uint32_t m_position = 0;
    char m_current = 0;
    bool m_end = true;
    std::int32_t m_line = 1;
    std::uint16_t m_column = 1;
};

class NewParser {
public:
    explicit NewParser(PFileParser* owner);
    ~NewParser();
    NewParser(const NewParser&) = delete;
    NewParser& operator=(const NewParser&) = delete;

    bool ParseFile(PFileNode* root, const RefString& path, std::FILE** keptStream, std::uint32_t attempts,
                   double retryDelaySeconds);
    bool ParseString(PFileNode* root, const RefString& text, const RefString& fileName, const RefString& context);
    void Reset();

    // Directories searched for "!include" files before the including file's own directory.
    List<RefString>& GetIncludeDirectories() { return m_includeDirectories; }

    // Every path that matches the include name: the include directories first, then (only
    // when they gave nothing) the current file's directory.
    List<RefString> FindIncludeFile(const RefString& name) const;

private:
    NewParser(PFileParser* owner, std::vector<RefString>* includeStack, std::uint32_t depthBase);

    bool ParseRoot(PFileNode* root);
    bool ParseChildren(PFileNode* parent);
    bool ParseNode(PFileNode* node);
    bool ReadToken(PFileNode* node);
    bool ParseComments(bool blankLinesContinue);
    void RunDirective(PFileNode* directive, PFileNode* parent);
    void RunInclude(PFileNode* directive, PFileNode* parent);

    void ReportPosition(bool isError, const char* message);
    void ReportAtPath(std::int32_t severity, const RefString& path, const char* message);

    PFileParser* m_owner;
    List<RefString> m_includeDirectories;
    bool m_error = false;
    ParserLexer m_lexer;
    RefString m_pendingComment;
    RefString m_fileName;
    RefString m_context;
    std::uint32_t m_depth = 0;
    std::uint32_t m_depthBase = 0;
    // Full paths of the files being read, outermost first; shared with nested parsers.
    std::vector<RefString> m_ownStack;
    std::vector<RefString>* m_includeStack;
    friend class NewParserTestAccess;
};
