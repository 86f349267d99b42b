// Windows: a module that stands in for the plug-in in the resource tests: the folder it is loaded
// from is the plug-in's own folder, where the resource library is looked for first.
extern "C" __declspec(dllexport) int HollinStandInPlugin() { return 1; }
