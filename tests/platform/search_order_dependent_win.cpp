// Windows: loads only when its dependency is looked for in its own folder.
extern "C" __declspec(dllimport) int HollinDependencyValue();
extern "C" __declspec(dllexport) int HollinDependentValue() { return HollinDependencyValue() * 6; }
