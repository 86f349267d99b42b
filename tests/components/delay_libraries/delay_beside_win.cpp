// Windows: a delay-imported library beside the tests, found by the standard search; it lacks one of
// the functions its delay library names.
extern "C" __declspec(dllexport) int DelayBesideAnswer() { return 4003; }
