// Windows: a delay-imported library that lies only in a folder off the search path, together with a
// library it imports, so that it loads only from its full path with its own folder searched.
extern "C" __declspec(dllimport) int DelayRedirectedDependencyAnswer();

extern "C" __declspec(dllexport) int DelayRedirectedAnswer() {
  return DelayRedirectedDependencyAnswer() + 1;
}
