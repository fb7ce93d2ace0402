// Needs a function that only the probe library defines, under a name of no forbidden namespace.
int qxProbeLibraryFunction();

int qxProbeNeedsLibrary() { return qxProbeLibraryFunction(); }
