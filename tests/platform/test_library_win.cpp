// Windows: a library for the shared-library tests to load, find symbols in and unload.
extern "C" __declspec(dllexport) int HollinTestAnswer() { return 42; }
