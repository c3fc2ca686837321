/*
 * Keeps an INI document as its raw Shift-JIS lines and parses a line only when a lookup reaches
 * it. fromBytes splits the bytes into lines and records the line-end convention. findSection,
 * sectionEnd and findKey scan lines_ through parseLine, and value and setValue are built on them.
 * setValue replaces or inserts single lines, so bytes() rejoins every untouched line exactly as it
 * was read. load and save add the file I/O, and ProfileGetString and ProfileWriteString each do
 * one load followed by a lookup, or by an edit and a save.
 */
#include "IniFile.h"

#include "SjisText.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Only blanks and tabs are stripped, not other whitespace; a string of nothing but blanks gives
// "".
std::string trimWhite(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Names are compared in UTF-8, where every byte of a multi-byte character is
// above 0x7F, so folding ASCII letters cannot touch a Shift-JIS trail byte.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Blank lines, comments, text without "=" and lines such as "=x" come back as Other, and every
// lookup skips them.
struct ParsedLine {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;  // section or key, UTF-8, trimmed
    std::string value; // UTF-8, trimmed, quotes removed
};

// A line is parsed in its decoded form: in Shift-JIS "]" (0x5D) can be the
// second byte of a character such as "ソ".
ParsedLine parseLine(const std::string& sjisLine)
{
    ParsedLine p;
    const std::string t = trimWhite(FromSjis(sjisLine));
    if (t.empty() || t[0] == ';')
        return p;
    // A header without "]" takes the rest of the line as its name, so "[abc" names section "abc";
    // text after the first "]" is ignored.
    if (t[0] == '[') {
        const auto close = t.find(']');
        p.kind = ParsedLine::Section;
        p.name = trimWhite(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return p;
    }
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return p;
    p.name = trimWhite(t.substr(0, eq));
    if (p.name.empty())
        return p;
    p.kind = ParsedLine::Key;
    p.value = trimWhite(t.substr(eq + 1));
    // Quotes are removed only when the value has at least two characters and both ends carry the
    // same quote character: 'x' gives x, while 'x" is kept as written.
    if (p.value.size() >= 2 && (p.value.front() == '"' || p.value.front() == '\'') &&
        p.value.back() == p.value.front())
        p.value = p.value.substr(1, p.value.size() - 2);
    return p;
}

// A byte in these ranges starts a double-byte Shift-JIS character, so CutToSjisBytes steps over it
// two bytes at a time.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

IniFile IniFile::fromBytes(const std::string& sjis)
{
    IniFile f;
    if (sjis.empty())
        return f;
    // Example "a\r\nb": lines "a" and "b", finalEol_ false, CRLF kept. Input that ends in "\n"
    // leaves the loop with start equal to the size, so finalEol_ stays true.
    std::size_t start = 0;
    bool sawLf = false, sawCrLf = false;
    while (start < sjis.size()) {
        const auto lf = sjis.find('\n', start);
        if (lf == std::string::npos) {
            f.lines_.push_back(sjis.substr(start));
            f.finalEol_ = false;
            break;
        }
        std::string line = sjis.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            sawCrLf = true;
        } else {
            sawLf = true;
        }
        f.lines_.push_back(std::move(line));
        start = lf + 1;
    }
    // Lines we add follow the file's own convention.
    if (sawLf && !sawCrLf)
        f.eol_ = "\n";
    return f;
}

bool IniFile::load(const std::string& path, int* error)
{
    if (error)
        *error = 0;
    *this = IniFile();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder is no error: the empty document stands, and *error stays 0.
        if (errno == ENOENT || errno == ENOTDIR)
            return true;
        if (error)
            *error = errno;
        return false;
    }
    std::string data;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // An interrupted read is retried rather than reported.
            if (errno == EINTR)
                continue;
            // errno is saved before close, which may overwrite it.
            const int err = errno;
            ::close(fd);
            if (error)
                *error = err;
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    *this = fromBytes(data);
    return true;
}

bool IniFile::save(const std::string& path, int* error) const
{
    const int err = WriteWholeFile(path, bytes(), WholeFileRule::Replace);
    if (error)
        *error = err;
    return err == 0;
}

int IniFile::findSection(const std::string& section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine p = parseLine(lines_[i]);
        if (p.kind == ParsedLine::Section && sameName(p.name, section))
            return static_cast<int>(i);
    }
    return -1;
}

int IniFile::sectionEnd(int headerLine) const
{
    // A section ends at the next header line or at the end of the document.
    for (std::size_t i = static_cast<std::size_t>(headerLine) + 1; i < lines_.size(); ++i)
        if (parseLine(lines_[i]).kind == ParsedLine::Section)
            return static_cast<int>(i);
    return static_cast<int>(lines_.size());
}

int IniFile::findKey(int headerLine, const std::string& key) const
{
    const int end = sectionEnd(headerLine);
    // Only key lines inside the section's bounds are compared, and the first match wins, so a key
    // repeated later in the section is never read or written.
    for (int i = headerLine + 1; i < end; ++i) {
        const ParsedLine p = parseLine(lines_[static_cast<std::size_t>(i)]);
        if (p.kind == ParsedLine::Key && sameName(p.name, key))
            return i;
    }
    return -1;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const
{
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    return parseLine(lines_[static_cast<std::size_t>(line)]).value;
}

bool IniFile::hasSection(const std::string& section) const { return findSection(section) >= 0; }

bool IniFile::setValue(const std::string& section, const std::string& key, const std::string& value)
{
    const auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    const std::string sec = trimWhite(section), k = trimWhite(key), v = trimWhite(value);
    // The checks run on the trimmed names, so " x " is stored as "x". k[0] is read only after
    // k.empty() has rejected an empty key.
    if (sec.empty() || k.empty() || hasBreak(sec) || hasBreak(k) || hasBreak(v) ||
        sec.find(']') != std::string::npos || k.find('=') != std::string::npos || k[0] == '[' ||
        k[0] == ';')
        return false;

    const int header = findSection(sec);
    if (header >= 0) {
        const int line = findKey(header, k);
        if (line >= 0) {
            // Keep the key as the file spells it; only the value changes.
            const std::string decoded = FromSjis(lines_[static_cast<std::size_t>(line)]);
            const std::string fileKey = trimWhite(decoded.substr(0, decoded.find('=')));
            lines_[static_cast<std::size_t>(line)] = ToSjis(fileKey + "=" + v);
            return true;
        }
        // After the section's last non-blank line, so blank lines that
        // separate it from the next section stay where they are.
        int at = header + 1;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (!trimWhite(lines_[static_cast<std::size_t>(i)]).empty())
                at = i + 1;
        lines_.insert(lines_.begin() + at, ToSjis(k + "=" + v));
        return true;
    }
    // A blank line separates the new section from the last one, unless the document is empty or
    // already ends in a blank line.
    if (!lines_.empty() && !trimWhite(lines_.back()).empty())
        lines_.emplace_back();
    lines_.push_back(ToSjis("[" + sec + "]"));
    lines_.push_back(ToSjis(k + "=" + v));
    // The new key line then ends with a line end even when the file's last line had none.
    finalEol_ = true;
    return true;
}

std::string IniFile::bytes() const
{
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        // No line end follows the last line when the file read had none.
        if (i + 1 < lines_.size() || finalEol_)
            out += eol_;
    }
    return out;
}

std::string CutToSjisBytes(const std::string& utf8, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    const std::string sjis = ToSjis(utf8);
    // A text that fits is returned in its original UTF-8 form, without a conversion round trip.
    if (static_cast<int>(sjis.size()) <= maxBytes)
        return utf8;
    std::size_t i = 0;
    while (i < sjis.size()) {
        const std::size_t w = isLeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
        // Example: "あい" is 4 Shift-JIS bytes; with maxBytes 3, i reaches 2, and 2 + 2 > 3 stops
        // the loop, giving "あ".
        if (i + w > static_cast<std::size_t>(maxBytes))
            break;
        i += w;
    }
    return FromSjis(sjis.substr(0, i));
}

int ProfileGetString(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue, std::string& out, int bufferBytes, int* error)
{
    IniFile f;
    int err = 0;
    std::optional<std::string> v;
    // When load fails, v stays empty and err holds errno, so the default is used.
    if (f.load(path, &err))
        v = f.value(section, key);
    if (error)
        *error = err;
    // A bufferBytes of 1 or less gives a limit of 0 or less, so out becomes "" and the result is
    // 0.
    out = CutToSjisBytes(v ? *v : RTrimAsciiBlanks(defaultValue), bufferBytes - 1);
    return SjisByteLen(out);
}

bool ProfileWriteString(const std::string& path, const std::string& section,
                        const std::string& key, const std::string& value, int* error)
{
    if (error)
        *error = 0;
    IniFile f;
    // A missing file loads as an empty document, so the save that follows creates it.
    if (!f.load(path, error))
        return false;
    if (!f.setValue(section, key, value)) {
        if (error)
            *error = EINVAL;
        return false;
    }
    return f.save(path, error);
}
