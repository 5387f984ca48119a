// The program's entry: start-up, the main loop until the exit is confirmed,
// and the exit text. Returns the exit status.
#pragma once

int runTelmix();
