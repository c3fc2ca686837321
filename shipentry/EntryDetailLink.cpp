#include "EntryDetailLink.h"

#include "SC030130.h"

std::function<void()> RunEntryDetailScreen = [] {
    SC030130 screen;
    screen.exec();
};
