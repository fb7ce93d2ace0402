// Names nothing of the bench or the virtual hardware, and needs nothing of the probe library.
int qxProbeClean(int value) { return value + 1; }
