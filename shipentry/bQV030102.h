// The entry program QV030102 from start to end: start-up, the probe of the
// customers' output folders, the search conditions and sort order, the
// loop of the search screen, the list of lines to ship and the entry
// detail screen, and the shut-down, which hands the delivery files written
// during the run to the delivery-slip form program.
#pragma once

// The program's start procedure; its result is the process's exit code.
int Main();
// True when the customers' shipment-information ("0704") and then
// delivery-information ("9999") folders can be written; the first failure
// shows its reason (message 0) and the kinds after it are not probed. The
// warehouse's instruction file is the change program's only.
bool CheckOutputFolders();
