// Windows: lies beside search_order_dependent.dll, in a folder that no standard search visits.
extern "C" __declspec(dllexport) int HollinDependencyValue() { return 7; }
