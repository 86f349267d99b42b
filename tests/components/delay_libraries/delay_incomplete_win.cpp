// Windows: a delay-imported library off the search path that lacks two of the functions its delay
// library names: one imported by name, one by ordinal.
extern "C" __declspec(dllexport) int DelayIncompleteAnswer() { return 4002; }
