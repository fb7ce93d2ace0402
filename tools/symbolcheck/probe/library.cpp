// The library whose definitions a checked object must not need.
int qxProbeLibraryFunction() { return 7; }
