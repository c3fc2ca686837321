// A text of fixed length in characters: assigning cuts the text after N
// characters or pads it with spaces to N characters.
#pragma once

#include "SjisText.h"

#include <string>

template <int N>
class FixedText {
public:
    FixedText() : s_(N, ' ') {}
    FixedText(const std::string& s) { assign(s); }
    FixedText(const char* s) { assign(s); }
    FixedText& operator=(const std::string& s) { assign(s); return *this; }
    FixedText& operator=(const char* s) { assign(s); return *this; }

    const std::string& str() const { return s_; }
    operator const std::string&() const { return s_; }
    bool operator==(const std::string& o) const { return s_ == o; }
    static constexpr int length = N;

private:
    void assign(const std::string& s)
    {
        s_ = Utf8Left(s, N);
        s_.append(static_cast<std::size_t>(N - Utf8CharCount(s_)), ' ');
    }
    std::string s_;
};
