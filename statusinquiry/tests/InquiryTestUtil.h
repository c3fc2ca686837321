// Helpers for driving the inquiry program's screens offscreen.
#pragma once

#include "EventPump.h"
#include "MsgBox.h"

#include <string>
#include <vector>

// Texts of the boxes shown since the last MsgBoxService::clear(), without
// the line break a numbered message ends in when it has no extra text.
inline std::vector<std::string> ShownTexts()
{
    std::vector<std::string> out;
    for (const MsgBoxRecord& b : MsgBoxService::shown()) {
        std::string t = b.text;
        while (!t.empty() && (t.back() == '\r' || t.back() == '\n'))
            t.pop_back();
        out.push_back(t);
    }
    return out;
}
