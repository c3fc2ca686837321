// Shift-JIS (code page 932) at the edges of the system: byte lengths of
// typed and stored texts, EDI records and settings files.
//
// A character that has no code-page-932 form is written as the full-width
// question mark "？" (0x81 0x48), so it still takes the two bytes that the
// byte count gives every character outside ASCII and half-width katakana.
#pragma once

#include <cstddef>
#include <string>

// UTF-8 text -> CP932 bytes.
std::string ToSjis(const std::string& utf8);
// CP932 bytes -> UTF-8 text. A byte sequence that is not CP932 (such as a
// double-byte character cut in half at the end) becomes U+FFFD.
std::string FromSjis(const std::string& sjis);
// Length of the text in CP932 bytes.
int SjisByteLen(const std::string& utf8);
// Number of characters (code points) of a UTF-8 text.
int Utf8CharCount(const std::string& utf8);
// The first n characters (code points) of a UTF-8 text.
std::string Utf8Left(const std::string& utf8, int n);
// The characters from position start (1-based), at most n of them (n < 0: to the end).
std::string Utf8Mid(const std::string& utf8, int start, int n = -1);
// Decodes the code point at text[i] and moves i past it; malformed input
// gives U+FFFD.
char32_t Utf8Next(const std::string& text, std::size_t& i);
// Appends the UTF-8 form of a code point.
void Utf8Append(std::string& out, char32_t c);
// True for the one-byte characters of CP932: ASCII, half-width katakana,
// and the yen sign and overline (written as 0x5C and 0x7E).
bool IsSingleByteChar(char32_t c);
// The text without the half-width blanks (' ') at both ends; other white
// space and full-width blanks are kept.
std::string TrimAsciiBlanks(const std::string& text);
// The text without the half-width blanks (' ') at its end.
std::string RTrimAsciiBlanks(const std::string& text);
// The text with its ASCII letters in lower case; every other byte kept.
std::string LowerAscii(std::string text);
// Every control byte (0x00 to 0x1F and 0x7F: line breaks, tabs, Escape...)
// as a half-width space; a stored text and an EDI record hold none. Works
// on UTF-8 text and on Shift-JIS bytes alike: in neither is such a byte
// ever part of a longer character, so every other character is kept whole
// and the length in bytes stays.
std::string BlankControlBytes(std::string text);
