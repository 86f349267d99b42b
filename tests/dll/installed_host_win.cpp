// Windows: a host built the way a host developer builds one: against the installed kit alone
// (headers from include/, the import library from lib/), with nothing of the source tree on its
// path.

#include <hollin/host.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

Hollin::MessageTrace message = nullptr;
Hollin::FormattedTrace formatted = nullptr;

struct Seen {
  std::uint32_t level;
  std::uint32_t module;
  std::uint32_t code;
  std::wstring text;
  std::size_t packedBytes;
};
std::vector<Seen> seen;

std::intptr_t Keep(Hollin::MessageTrace m, Hollin::FormattedTrace f, Hollin::ErrorTrace,
                   Hollin::HostArgument a4, Hollin::HostArgument, Hollin::HostArgument,
                   Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument) {
  message = m;
  formatted = f;
  return static_cast<std::intptr_t>(a4);
}

void Record(EventManagement::Event* event) {
  const auto& job = static_cast<const JobManagement::JobMessageEvent&>(*event);
  seen.push_back(
      {job.level, job.data.Module, job.data.ErrorCode, job.message, job.packedData.size()});
}

// A host's own error record: message "host error", no parameters.
void Destroy(Common::ErrorRecord*) {}
Common::ErrorRecord* Clone(const Common::ErrorRecord*) { return nullptr; }
void Message(const Common::ErrorRecord*, Hollin::WideString& out) { out = L"host error"; }
std::uint64_t Number(const Common::ErrorRecord*, const char*) { return 0; }
const char* Narrow(const Common::ErrorRecord*, const char*) { return nullptr; }
const Hollin::WideChar* Wide(const Common::ErrorRecord*, const char*) { return nullptr; }
const char* Names(const Common::ErrorRecord*) { return nullptr; }
const Common::ErrorKind kHostKind = {&Destroy, &Clone, {&Message}, &Number, &Narrow, &Wide, &Names};

int Fail(const char* what) {
  std::printf("installed host: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  if (RegisterTraces(&Keep, 0, 0, 7) != 7 || !message || !formatted) {
    return Fail("registration did not hand out the callbacks");
  }
  message(3, 1, 2, L"before the handler");
  SetEventHandler(&Record);
  Hollin::TraceParameter size{};
  size.name = "size";
  size.kind = Hollin::kTraceUInt32;
  size.value.uint32 = 42;
  formatted(4, 9, 10, L"copied", &size, 1);
  SetEventHandler(nullptr);

  if (seen.size() != 2) return Fail("expected two events");
  if (seen[0].level != 3 || seen[0].module != 1 || seen[0].code != 2 ||
      seen[0].text != L"before the handler") {
    return Fail("the queued event arrived changed");
  }
  if (seen[1].level != 4 || seen[1].module != 9 || seen[1].code != 10 ||
      seen[1].text.find(L"42") == std::wstring::npos) {
    return Fail("the formatted event arrived changed");
  }
  if (seen[0].packedBytes == 0 || seen[1].packedBytes == 0) {
    return Fail("an event carries no packed identity");
  }
  // The long error text shows the captions of the catalog in the installed DLL's archive.
  Common::ErrorRecord record{{1}, 0x00010002, nullptr, &kHostKind, 0x42};
  const Common::Error handle(&record);
  Hollin::WideChar* text = GetLongErrorText(&handle);
  const std::wstring longText = text ? text : L"";
  FreeExtendedErrorText(text);
  if (longText.find(L"LineInfo: 42") == std::wstring::npos) {
    return Fail("the long error text lacks the catalog's captions");
  }
  std::printf("installed host: 2 events received, captions shown\n");
  return 0;
}
