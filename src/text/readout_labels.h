// The two small pictures in front of the numbers of the coordinate readout.
#pragma once

void drawReadoutLabels();
