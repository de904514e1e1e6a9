/*
 * Splits, joins and edits paths purely as text, without touching the disk. Each rule is written
 * once as a template over the string type, and the public narrow and wide functions forward to it.
 * Almost everything rests on two backward scans: LastSeparator divides folder from file name and
 * counts a colon as a divider, while ExtensionDot finds the dot within the last component. The
 * editing functions change the string they are given, so a caller who needs the old path must keep
 * a copy.
 */
#include "core/file/PathText.h"

namespace pathtext_detail {

template <class S> using CharOf = typename S::Char;

// Index of the last "\", "/" or ":" of the text, or -1.
template <class S> std::int64_t LastSeparator(const S& path)
{
    // Testing single units is enough for non-ASCII names: the bytes of a multi-byte UTF-8
    // character are all 0x80 or above, and UTF-16 surrogates never equal a separator.
    const auto* text = path.CStr();
    for (std::int64_t i = static_cast<std::int64_t>(path.Length()) - 1; i >= 0; --i)
        if (IsPathSeparatorOrColon(static_cast<char16_t>(text[i]))) return i;
    return -1;
}

// Index of the extension's dot, or -1 (a separator met first, or no dot).
template <class S> std::int64_t ExtensionDot(const S& path)
{
    // "x.tar.gz" gives 5, the last dot. "a.b/c" gives -1, because the "/" is met before the dot of
    // the folder name. ".cfg" gives 0, so the whole name counts as extension.
    const auto* text = path.CStr();
    for (std::int64_t i = static_cast<std::int64_t>(path.Length()) - 1; i >= 0; --i) {
        const char16_t c = static_cast<char16_t>(text[i]);
        if (c == u'.') return i;
        if (IsPathSeparatorOrColon(c)) return -1;
    }
    return -1;
}

template <class S> S Prefix(const S& path, std::uint32_t n)
{
    return n == 0 ? S() : S::FromChars(path.CStr(), n);
}

template <class S> bool SetSeparators(S& path, bool backslashes)
{
    using C = CharOf<S>;
    const C from = backslashes ? C('/') : C('\\');
    const C to = backslashes ? C('\\') : C('/');
    const std::uint32_t length = path.Length();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (path[i] == from) {
            path.SetAt(i, to);
        }
    }
    return true;
}

template <class S> void Append(S& path, const S& component)
{
    using C = CharOf<S>;
    if (component.IsEmpty()) return;
    if (path.IsEmpty()) {
        path = component;
        return;
    }
    const std::uint32_t clen = component.Length();
    // A component with its own drive ("C:...") or two leading separators stands by itself and
    // replaces the path. A single leading separator does not: "a" and "/b" give "a/b".
    const bool drive = clen >= 2 && component[1] == C(':');
    const bool network = clen >= 2 && IsPathSeparator(static_cast<char16_t>(component[0])) &&
                         IsPathSeparator(static_cast<char16_t>(component[1]));
    if (drive || network) {
        path = component;
        return;
    }
    const char16_t last = static_cast<char16_t>(path[path.Length() - 1]);
    // The colon matters only for adding a separator: "C:" and "b" give "C:b", and "C:" and "/b"
    // give "C:/b" unchanged. "a" and "b" need one added.
    const bool endsWithSeparatorOrColon = IsPathSeparatorOrColon(last);
    const bool endsWithSeparator = IsPathSeparator(last);
    const bool startsWithSeparator = IsPathSeparator(static_cast<char16_t>(component[0]));
    if (!endsWithSeparatorOrColon && !startsWithSeparator) {
        const C slash[2] = {C('/'), C(0)};
        path.Append(slash, 1);
    } else if (endsWithSeparator && startsWithSeparator) {
        // Both sides bring a separator, so the path gives up one: "a/" and "/b" become "a/b".
        path = Prefix(path, path.Length() - 1);
    }
    path.AppendString(component);
}

template <class S> S Directory(const S& path)
{
    // The separator or colon stays with the folder: "a/b" gives "a/" and "C:x" gives "C:".
    // Directory and FileName put together are the path again.
    const std::int64_t last = LastSeparator(path);
    return last < 0 ? S() : Prefix(path, static_cast<std::uint32_t>(last + 1));
}

template <class S> S FileName(const S& path)
{
    const std::int64_t last = LastSeparator(path);
    if (last < 0) return path;
    const std::uint32_t start = static_cast<std::uint32_t>(last + 1);
    // A path that ends with a separator has an empty file name.
    return start >= path.Length() ? S() : S::FromChars(path.CStr() + start, path.Length() - start);
}

template <class S> bool StripDir(S& path)
{
    if (LastSeparator(path) >= 0) path = FileName(path);
    return true;
}

template <class S> bool StripExt(S& path)
{
    const std::int64_t dot = ExtensionDot(path);
    if (dot >= 0) path = Prefix(path, static_cast<std::uint32_t>(dot));
    return true;
}

template <class S> bool ChangeExt(S& path, const S& extension)
{
    using C = CharOf<S>;
    if (path.IsEmpty()) return false;
    StripExt(path);
    // Once stripped, "dir/" and "dir/.cfg" both end in a separator and have no file name left to
    // carry an extension, so they are refused.
    if (!path.IsEmpty() && IsPathSeparator(static_cast<char16_t>(path[path.Length() - 1]))) return false;
    // An empty extension just removes the old one; otherwise "txt" and ".txt" have the same
    // effect.
    if (!extension.IsEmpty()) {
        if (extension[0] != C('.')) {
            const C dot[2] = {C('.'), C(0)};
            path.Append(dot, 1);
        }
        path.AppendString(extension);
    }
    return true;
}

template <class S> bool EnsureTrailing(S& path, bool backslashes)
{
    using C = CharOf<S>;
    // Converting first means that only one kind of separator has to be tested: "a\" with forward
    // slashes becomes "a/" and gets no second one.
    SetSeparators(path, backslashes);
    // An empty path stays empty, because a separator alone would name the root.
    if (path.IsEmpty()) return true;
    const C separator = backslashes ? C('\\') : C('/');
    if (path[path.Length() - 1] != separator) {
        const C text[2] = {separator, C(0)};
        path.Append(text, 1);
    }
    return true;
}

// On success the position is at the dot and the mark at the end: 5 and 9 for "dir/a.txt". Without
// a dot the position goes to the last separator or colon, 3 for "dir/a", or to 0, and the mark is
// not set.
template <class S> bool FindDot(TextCursorT<S>& cursor)
{
    const std::uint32_t length = cursor.Length();
    std::uint32_t i = length;
    // The index is unsigned, so it is lowered inside the loop after the test and cannot wrap below
    // 0.
    while (i > 0) {
        --i;
        const char16_t c = static_cast<char16_t>(cursor.CharAt(i));
        if (c == u'.') {
            cursor.SetPosition(i);
            cursor.SetMark(length);
            return true;
        }
        if (IsPathSeparatorOrColon(c)) {
            cursor.SetPosition(i);
            return false;
        }
    }
    cursor.SetPosition(0);
    return false;
}

} // namespace pathtext_detail

using namespace pathtext_detail;

bool SetPathSeparators(RefString& path, bool backslashes)
{
    return SetSeparators(path, backslashes);
}
bool SetPathSeparators(RefWString& path, bool backslashes)
{
    return SetSeparators(path, backslashes);
}
void PathAppend(RefString& path, const RefString& component)
{
    Append(path, component);
}
void PathAppend(RefWString& path, const RefWString& component)
{
    Append(path, component);
}
RefString GetPathDirectory(const RefString& path)
{
    return Directory(path);
}
RefWString GetPathDirectory(const RefWString& path)
{
    return Directory(path);
}
bool StripDirectory(RefString& path)
{
    return StripDir(path);
}
bool StripDirectory(RefWString& path)
{
    return StripDir(path);
}
RefString GetPathFileName(const RefString& path)
{
    return FileName(path);
}
RefWString GetPathFileName(const RefWString& path)
{
    return FileName(path);
}

RefString GetPathExtension(const RefString& path)
{
    const std::int64_t dot = ExtensionDot(path);
    if (dot < 0) return RefString();
    // The dot belongs to the result: "a.txt" gives ".txt".
    const std::uint32_t start = static_cast<std::uint32_t>(dot);
    return RefString::FromChars(path.CStr() + start, path.Length() - start);
}

bool StripExtension(RefString& path)
{
    return StripExt(path);
}
bool StripExtension(RefWString& path)
{
    return StripExt(path);
}
bool ChangeExtension(RefString& path, const RefString& extension)
{
    return ChangeExt(path, extension);
}
bool ChangeExtension(RefWString& path, const RefWString& extension)
{
    return ChangeExt(path, extension);
}
bool EnsureTrailingSeparator(RefString& path, bool backslashes)
{
    return EnsureTrailing(path, backslashes);
}
bool EnsureTrailingSeparator(RefWString& path, bool backslashes)
{
    return EnsureTrailing(path, backslashes);
}

bool ReplaceDirectory(RefString& path, const RefString& directory)
{
    const std::int64_t last = LastSeparator(path);
    // The old path's own separator is reused, so "old\a.txt" moved to "new" becomes "new\a.txt".
    // After a colon, or without any folder, "/" is used.
    char separator = '/';
    if (last >= 0 && IsPathSeparator(static_cast<char16_t>(path[static_cast<std::uint32_t>(last)])))
        separator = path[static_cast<std::uint32_t>(last)];
    RefString name = FileName(path);
    // Built apart from path, so directory may be the same object as path. An empty directory
    // leaves the bare file name.
    RefString result = directory;
    if (!directory.IsEmpty() && !IsPathSeparatorOrColon(static_cast<char16_t>(directory[directory.Length() - 1]))) {
        const char text[2] = {separator, 0};
        result.Append(text, 1);
    }
    result.AppendString(name);
    path = result;
    return true;
}

bool FindExtensionDot(TextCursorT<RefString>& cursor)
{
    return FindDot(cursor);
}
bool FindExtensionDot(TextCursorT<RefWString>& cursor)
{
    return FindDot(cursor);
}
