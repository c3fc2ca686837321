/*
 * Packs texts into fixed-width Shift-JIS byte fields; the span overload does the work, while the
 * buffer overload and FixedBytes only supply a span over existing or new storage.
 */
#include "bUniCode.h"

#include "SjisText.h"

#include <algorithm>
#include <stdexcept>

void SetFixedBytes(const std::string& text, std::span<char> field)
{
    // Filling first leaves every byte past the converted text a space; an empty text gives an
    // all-space field.
    std::fill(field.begin(), field.end(), ' ');
    // A control byte would break or corrupt the customer's fixed-width record.
    const std::string bytes = BlankControlBytes(ToSjis(text));
    std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
}

void SetFixedBytes(const std::string& text, std::string& buffer, std::size_t offset, std::size_t width)
{
    // For example, offset 10 and width 5 need a buffer of at least 15 bytes.
    if (offset + width > buffer.size())
        throw std::out_of_range("SetFixedBytes: field lies outside the buffer");
    SetFixedBytes(text, std::span<char>(buffer.data() + offset, width));
}

std::string FixedBytes(const std::string& text, std::size_t width)
{
    std::string field(width, ' ');
    SetFixedBytes(text, std::span<char>(field.data(), width));
    return field;
}
