// Windows: has RegisterTraces and SetEventHandler but not UnregisterTraces, so that trace-host must
// name the one that is missing. trace-host never calls them: it checks all three first.

extern "C" __declspec(dllexport) void RegisterTraces() {}
extern "C" __declspec(dllexport) void SetEventHandler() {}
