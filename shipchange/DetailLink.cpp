#include "DetailLink.h"

// Until the detail screen is part of the program, the list comes straight back.
std::function<void()> RunDetailScreen = [] {};
