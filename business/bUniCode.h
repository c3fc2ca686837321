// Fixed-width byte fields of the EDI records.
#pragma once

#include <cstddef>
#include <span>
#include <string>

// Writes a text into a fixed-width byte field as Shift-JIS (code page 932):
// the field is filled with spaces, then the converted bytes are copied from
// its first byte, stopping at its last. A text that is too long is cut at
// the field's last byte even when that byte is the lead byte of a
// double-byte character; the record layout demands the exact width, so the
// trail byte is lost rather than the field shortened. A character that has
// no code-page-932 form is written as the full-width "？" (see SjisText.h),
// and a control byte (0x00 to 0x1F, 0x7F) as a space, so no record ever
// carries one whatever a stored text holds.
void SetFixedBytes(const std::string& text, std::span<char> field);
// The same for the field at `offset` of `buffer`, `width` bytes long; the
// buffer must already hold offset + width bytes.
void SetFixedBytes(const std::string& text, std::string& buffer, std::size_t offset, std::size_t width);
// The field's bytes on their own.
std::string FixedBytes(const std::string& text, std::size_t width);
