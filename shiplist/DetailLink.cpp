/*
 * Holds the screen runner as a replaceable function object, defaulting to SC030310.
 */
#include "DetailLink.h"

#include "SC030310.h"

std::function<void()> RunDetailScreen = [] {
    SC030310 screen;
    screen.exec();
};
