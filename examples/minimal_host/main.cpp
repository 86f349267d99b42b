// A minimal host: register for the trace callbacks, install a handler, trace a message, a
// formatted message and an error of the host's own, print what arrives, then print the error's
// long text.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "hollin/host.h"

namespace {

Hollin::MessageTrace messageTrace;
Hollin::FormattedTrace formattedTrace;
Hollin::ErrorTrace errorTrace;
int events = 0;

std::intptr_t KeepCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace formatted,
                            Hollin::ErrorTrace error, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument) {
  messageTrace = message;
  formattedTrace = formatted;
  errorTrace = error;
  return 0;
}

// Runs with the plug-in's lock held; the event lives only during the call. Only the first line
// of each message is printed: an error's message is its long text, the error's own message
// followed by the details of its reason chain.
void PrintEvent(EventManagement::Event* event) {
  const auto& job = *static_cast<JobManagement::JobMessageEvent*>(event);
  ++events;
  const std::wstring firstLine = job.message.substr(0, job.message.find(L'\n'));
  std::printf("level %u, module %u, code %u: %ls\n", job.level, job.data.Module, job.data.ErrorCode,
              firstLine.c_str());
}

// Writes wide text as UTF-8, whatever the console's code page.
void PrintUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], size, nullptr, nullptr);
  std::fputs(bytes.c_str(), stdout);
}

// An error record of the host's own: the header, then whatever the host keeps, read by the
// plug-in only through the operation table.
struct DiskFull {
  Common::ErrorRecord header;
  std::wstring message;
};
void Destroy(Common::ErrorRecord* record) { delete reinterpret_cast<DiskFull*>(record); }
Common::ErrorRecord* Clone(const Common::ErrorRecord* record) {
  const auto* source = reinterpret_cast<const DiskFull*>(record);
  return &(new DiskFull{{{1}, source->header.code, nullptr, source->header.kind, 0},
                        source->message})
              ->header;
}
void Message(const Common::ErrorRecord* record, std::wstring& out) {
  out = reinterpret_cast<const DiskFull*>(record)->message;
}
// One parameter, "disk", with a wide value.
std::uint64_t NoNumber(const Common::ErrorRecord*, const char*) { return 0; }
const char* NoNarrow(const Common::ErrorRecord*, const char*) { return nullptr; }
const wchar_t* Disk(const Common::ErrorRecord*, const char* name) {
  return std::strcmp(name, "disk") == 0 ? L"E:" : nullptr;
}
const char* Names(const Common::ErrorRecord*) { return "disk"; }
const Common::ErrorKind kDiskFullKind = {&Destroy,  &Clone, &Message, &NoNumber,
                                         &NoNarrow, &Disk,  &Names};

}  // namespace

int wmain() {
  RegisterTraces(&KeepCallbacks);
  SetEventHandler(&PrintEvent);

  messageTrace(Hollin::kTraceLevelInformation, 1, 100, L"backup started");

  Hollin::TraceParameter parameters[2] = {};
  parameters[0].name = "file";
  parameters[0].kind = Hollin::kTraceWideText;
  parameters[0].value.wide = L"report.txt";
  parameters[1].name = "bytes";
  parameters[1].kind = Hollin::kTraceUInt64;
  parameters[1].value.uint64 = 1048576;
  formattedTrace(Hollin::kTraceLevelDetail, 1, 101, L"copied", parameters, 2);

  // The handle takes a reference of its own; the record starts with none.
  const Common::Error error(
      &(new DiskFull{{{0}, 0x00050012, nullptr, &kDiskFullKind, 0}, L"the backup disk is full"})
           ->header);
  errorTrace(Hollin::kTraceLevelError, &error);

  SetEventHandler(nullptr);
  std::printf("%d events\n", events);

  // The same long text that the error trace's message carried; the text belongs to the
  // library's heap and goes back to it.
  wchar_t* const longText = GetLongErrorText(&error);
  PrintUtf8(longText);
  std::printf("\n");
  FreeExtendedErrorText(longText);
  return events == 3 ? 0 : 1;
}
