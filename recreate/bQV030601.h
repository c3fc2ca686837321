// The re-creation program QV030601 from start to end: start-up, the probe
// of the customers' output folders, the search conditions and sort order,
// the loop of the search screen, the re-creation list and the detail
// screen (for viewing), and the shut-down, which hands the delivery files
// written during the run to the delivery-slip form program.
#pragma once

// The program's start procedure; its result is the process's exit code.
int Main();
