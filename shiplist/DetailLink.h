// How the change program's Main shows the detail screen of the handed line.
#pragma once

#include <functional>

// Shows the detail screen SC030310 modally and returns when it is closed.
extern std::function<void()> RunDetailScreen;
