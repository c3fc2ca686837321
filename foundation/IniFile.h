// Settings files in the private-profile ("INI") form: "[section]" headers
// and "key=value" lines, Shift-JIS bytes on disk (CRLF or LF line ends).
// Section and key names match without regard to letter case; blanks and tabs
// around names and values do not count, a value enclosed in a pair of
// double or single quotes loses them, lines starting with ";" are comments.
// When a name occurs twice the first one counts.
//
// Writing changes only the line of the value (or adds it, and its section,
// where missing); every other byte of the file stays as it was. A file is
// replaced atomically (temporary file in the same folder, then rename), so a
// reader never sees half a file and a failed write leaves the old one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    // A document from the Shift-JIS bytes of a file.
    static IniFile fromBytes(const std::string& sjis);

    // Reads a file. A missing file (or folder) gives an empty document and
    // true; a file that exists but cannot be read gives false, with the
    // errno value in *error.
    bool load(const std::string& path, int* error = nullptr);
    // Writes the document to `path` atomically. The folder must exist. An
    // existing file keeps its permissions; a symbolic link keeps pointing at
    // the file it names. False with the errno value in *error on failure.
    bool save(const std::string& path, int* error = nullptr) const;

    // The value (UTF-8) of a key; nullopt when the section or key is missing.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    bool hasSection(const std::string& section) const;
    // Sets a key, adding it at the end of its section, or the section at the
    // end of the document, when missing. Returns false and changes nothing
    // when the names or the value cannot stand in one line of the file (an
    // empty name, a line break, "]" in a section name, "=" in a key, a key
    // starting with "[" or ";").
    bool setValue(const std::string& section, const std::string& key, const std::string& value);

    // The document as Shift-JIS file bytes.
    std::string bytes() const;

private:
    std::vector<std::string> lines_; // Shift-JIS bytes, without line ends
    // The file's line end. It only views a string literal, which outlives
    // every copy of the document; a std::string drew a false -Wrestrict
    // from g++ 12 where "\n" was assigned to it.
    std::string_view eol_ = "\r\n";
    bool finalEol_ = true;

    int findSection(const std::string& section) const;
    int sectionEnd(int headerLine) const;
    int findKey(int headerLine, const std::string& key) const;
};

// The private-profile read: the value of [section] key of the file, or the
// default (trailing blanks removed) when the file, section or key is missing,
// cut to at most bufferBytes - 1 Shift-JIS bytes without splitting a
// double-byte character. Returns the length in Shift-JIS bytes of `out`.
// When the file exists but cannot be read, *error gets the errno value (0
// otherwise) and the default applies.
int ProfileGetString(const std::string& path, const std::string& section, const std::string& key,
                     const std::string& defaultValue, std::string& out, int bufferBytes,
                     int* error = nullptr);
// The private-profile write: sets [section] key=value, creating the file, the
// section or the key as needed. False on failure, with *error set.
bool ProfileWriteString(const std::string& path, const std::string& section,
                        const std::string& key, const std::string& value, int* error = nullptr);

// The longest start of a UTF-8 text whose Shift-JIS form has at most
// maxBytes bytes, never ending inside a double-byte character.
std::string CutToSjisBytes(const std::string& utf8, int maxBytes);
