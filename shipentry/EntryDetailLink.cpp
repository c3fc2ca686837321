#include "EntryDetailLink.h"

// The detail screen puts itself in here; until then the list is shown again.
std::function<void()> RunEntryDetailScreen = [] {};
