// How the entry program's Main shows the entry detail screen of the line the
// list handed over, so tests can stand in for the screen.
#pragma once

#include <functional>

// Shows the entry detail screen SC030130 modally and returns when it is
// closed.
extern std::function<void()> RunEntryDetailScreen;
