#pragma once

#include "SC030010.h"

#include <functional>

// The life of the three list programs once started: the search conditions
// and sort keys as the desk left them, the default customer, then search
// screen and list (one search after another) until the search screen is
// left, and at the end the sort keys kept, the delivery files handed to
// the form program and the environment closed. runListLoop shows the list
// of one search and the detail screens opened from it. Answers the exit
// status of the program.
int RunSearchListProgram(SearchScreenKind kind, const std::function<void()>& runListLoop);
