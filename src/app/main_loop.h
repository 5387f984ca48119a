// The editor's one polling loop.
#pragma once

// One pass: mouse, snap, special mode, idle check, readout, at most one key,
// then the pen or the click dispatch.
void runMainLoopPass();
void runMainLoop();
