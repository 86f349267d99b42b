// trace-host: a demo host of hollin.dll. It loads the library by path, registers for the trace
// callbacks, traces a few messages before any handler exists (they wait in the library's queue),
// installs a handler that prints every event, then traces messages, formatted messages and
// errors from two threads.
//
//   trace-host [--json] [path-to-hollin.dll]
//
// Events go to standard output as readable lines between the narration, or with --json as one
// JSON object per line (UTF-8) with the narration on standard error.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "core/win32.h"
#include "event_text.h"
#include "hollin/host.h"

namespace {

bool jsonOutput = false;
Hollin::MessageTrace messageTrace = nullptr;
Hollin::FormattedTrace formattedTrace = nullptr;
Hollin::ErrorTrace errorTrace = nullptr;

// UTF-8 bytes to standard output. A console is given the text as UTF-16, because it would read
// the bytes in its own code page; a pipe or a file receives the bytes unchanged.
void Write(const std::string& bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode)) {
    const int size = static_cast<int>(bytes.size());
    std::wstring text(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, &text[0], static_cast<int>(text.size()));
    DWORD written = 0;
    WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void Narrate(const std::string& text) {
  if (jsonOutput) {
    std::fprintf(stderr, "== %s\n", text.c_str());
  } else {
    Write("== " + text + "\n");
  }
}

// Runs with the library's lock held, so two threads never print at the same time.
void PrintEvent(EventManagement::Event* event) {
  const auto& jobEvent = *static_cast<JobManagement::JobMessageEvent*>(event);
  const unsigned long thread = GetCurrentThreadId();
  Write(jsonOutput ? TraceHost::JsonLine(jobEvent, thread) : TraceHost::HumanReadable(jobEvent, thread));
}

std::intptr_t KeepCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace formatted,
                            Hollin::ErrorTrace error, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument) {
  messageTrace = message;
  formattedTrace = formatted;
  errorTrace = error;
  return 0;
}

std::intptr_t ForgetCallbacks(Hollin::MessageTrace, Hollin::HostArgument, Hollin::HostArgument,
                              Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                              Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument) {
  messageTrace = nullptr;
  formattedTrace = nullptr;
  errorTrace = nullptr;
  return 0;
}

// The host's own errors: a record with its own operation table, as the contract allows.
struct HostError {
  Common::ErrorRecord header;
  std::wstring message;
};
void DestroyHostError(Common::ErrorRecord* record) { delete reinterpret_cast<HostError*>(record); }
Common::ErrorRecord* CloneHostError(const Common::ErrorRecord* record) {
  const auto* source = reinterpret_cast<const HostError*>(record);
  auto* copy = new (std::nothrow) HostError{{{1}, source->header.code, nullptr, source->header.kind,
                                             source->header.lineTag}, source->message};
  return copy ? &copy->header : nullptr;
}
void HostErrorMessage(const Common::ErrorRecord* record, std::wstring& out) {
  out = reinterpret_cast<const HostError*>(record)->message;
}
std::uint64_t NoNumber(const Common::ErrorRecord*, const char*) { return 0; }
const char* NoNarrow(const Common::ErrorRecord*, const char*) { return nullptr; }
const wchar_t* NoWide(const Common::ErrorRecord*, const char*) { return nullptr; }
const char* NoNames(const Common::ErrorRecord*) { return ""; }
const Common::ErrorKind kHostErrorKind = {&DestroyHostError, &CloneHostError, &HostErrorMessage,
                                          &NoNumber, &NoNarrow, &NoWide, &NoNames};

Common::Error MakeHostError(std::uint32_t code, const wchar_t* message) {
  auto* record = new HostError{{{0}, code, nullptr, &kHostErrorKind, 0x7D0}, message};
  return Common::Error(&record->header);
}

std::atomic<bool> workersGo{false};

void TraceFromWorker(int worker) {
  while (!workersGo) std::this_thread::yield();  // start together, so that their traces interleave
  const std::wstring name = L"worker " + std::to_wstring(worker);
  for (int round = 1; round <= 2; ++round) {
    messageTrace(3, 1, 100 + round, (name + L": copying \"report.txt\" \u2192 backup").c_str());

    Hollin::TraceParameter parameters[4] = {};
    parameters[0].name = "path";
    parameters[0].kind = Hollin::kTraceWideText;
    parameters[0].value.wide = L"C:\\data\\r\u00E9sum\u00E9.txt";
    parameters[1].name = "size";
    parameters[1].kind = Hollin::kTraceUInt64;
    parameters[1].value.uint64 = 1234567ull * round;
    parameters[2].name = "ratio";
    parameters[2].kind = Hollin::kTraceDouble;
    parameters[2].value.real = 1234567.0 / round;
    parameters[3].name = "done";
    parameters[3].kind = Hollin::kTraceBoolean;
    parameters[3].value.boolean = round == 2;
    formattedTrace(2, 1, 200 + round, (name + L": copy step").c_str(), parameters, 4);

    const Common::Error error = MakeHostError(0x00050012, L"the backup disk is full");
    errorTrace(4, &error);
  }
}

template <class Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::wstring DefaultLibraryPath() {
  wchar_t path[4 * MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, 4 * MAX_PATH);
  std::wstring folder(path, length < 4 * MAX_PATH ? length : 0);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"hollin.dll";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring libraryPath = DefaultLibraryPath();
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--json") == 0) {
      jsonOutput = true;
    } else if (std::wcscmp(argv[i], L"--help") == 0) {
      std::fputs("usage: trace-host [--json] [path-to-hollin.dll]\n", stderr);
      return 0;
    } else {
      libraryPath = argv[i];
    }
  }

  const HMODULE library = LoadLibraryW(libraryPath.c_str());
  if (!library) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "trace-host: cannot load %s (error %lu)\n", TraceHost::ToUtf8(libraryPath).c_str(), error);
    return 1;
  }
  const auto registerTraces = Export<Hollin::RegisterTracesFunction>(library, "RegisterTraces");
  const auto unregisterTraces = Export<Hollin::UnregisterTracesFunction>(library, "UnregisterTraces");
  const auto setEventHandler = Export<Hollin::SetEventHandlerFunction>(library, "SetEventHandler");
  if (!registerTraces || !unregisterTraces || !setEventHandler) {
    std::fputs("trace-host: the library lacks an entry point\n", stderr);
    FreeLibrary(library);
    return 1;
  }
  registerTraces(&KeepCallbacks, 0, 0, 0, 0, 0, 0, 0, 0);
  Narrate("loaded " + TraceHost::ToUtf8(libraryPath) + " and registered");

  Narrate("three traces before any handler: they wait in the library's queue");
  messageTrace(3, 1, 1, L"first, queued");
  messageTrace(5, 1, 2, L"second, queued");
  messageTrace(1, 1, 3, L"level 1: ignored, never an event");
  messageTrace(2, 1, 4, L"third, queued");

  Narrate("installing the handler: the queued events arrive first, oldest first");
  setEventHandler(&PrintEvent);

  Narrate("two threads trace messages, formatted messages and errors");
  std::thread first(TraceFromWorker, 1);
  std::thread second(TraceFromWorker, 2);
  workersGo = true;
  first.join();
  second.join();

  setEventHandler(nullptr);
  unregisterTraces(&ForgetCallbacks, 0, 0, 0, 0, 0, 0, 0, 0);
  FreeLibrary(library);
  Narrate("unregistered and unloaded");
  return 0;
}
