// The smallest complete host: take the trace callbacks, install a handler, trace once.
#include <cstdint>
#include <cstdio>

#include "hollin/host.h"

Hollin::MessageTrace messageTrace = nullptr;

// RegisterTraces calls this with the three trace callbacks and six arguments of the host's own.
std::intptr_t KeepCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace,
                            Hollin::ErrorTrace, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument) {
  messageTrace = message;
  return 0;
}

// Called for every trace, with the library's lock held; the event lives only during the call.
// printf's %ls converts through the C locale, which holds ASCII only: enough for this message
// (examples/minimal_host prints any text, as UTF-8).
void PrintEvent(EventManagement::Event* event) {
  const auto& job = *static_cast<JobManagement::JobMessageEvent*>(event);
  std::printf("level %u, module %u, code %u: %ls\n", job.level, job.data.Module, job.data.ErrorCode,
              job.message.c_str());
}

int main() {
  RegisterTraces(&KeepCallbacks);
  SetEventHandler(&PrintEvent);
  messageTrace(Hollin::kTraceLevelInformation, 1, 100, L"hello from the host");
  SetEventHandler(nullptr);
}
