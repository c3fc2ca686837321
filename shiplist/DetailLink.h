// How the change and re-creation programs' Main shows the detail screen of
// the handed line, so tests can stand in for the screen.
#pragma once

#include <functional>

// Shows the detail screen SC030310 modally and returns when it is closed.
extern std::function<void()> RunDetailScreen;
