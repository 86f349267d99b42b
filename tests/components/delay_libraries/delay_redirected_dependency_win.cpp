// Windows: the library that delay_redirected.dll imports, in the same folder off the search path.
extern "C" __declspec(dllexport) int DelayRedirectedDependencyAnswer() { return 4000; }
