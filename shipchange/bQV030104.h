// The change program QV030104 from start to end: start-up, the probe of the
// output folders, the search conditions and sort order, the loop of the
// search screen, the list and the detail screen, and the shut-down.
#pragma once

// The program's start procedure; its result is the process's exit code.
int Main();
// True when every output folder can be written (message shown otherwise).
bool CheckOutputFolders();
