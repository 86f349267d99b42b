// Windows: the trace callbacks and exports of the real hollin.dll, seen from a host.

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "plugin_host_win.h"

namespace {

using JobManagement::JobMessageEvent;
using PluginTest::ReceivedEvents;

class DllTraceTest : public PluginTest::RecordingPluginTest {
 protected:
  // The message of the one event that a trace produced.
  std::wstring FormattedMessage(const Hollin::TraceParameter* parameters, std::int32_t count) {
    ReceivedEvents().clear();
    plugin_.formatted(3, 1, 2, L"Copy failed", parameters, count);
    EXPECT_EQ(ReceivedEvents().size(), 1u);
    return ReceivedEvents().empty() ? L"" : ReceivedEvents().back().event.message;
  }
};

// A host's own error record: module and code in the header, a message behind its own table.
struct HostError {
  Common::ErrorRecord header;
  const wchar_t* message;
};
void DestroyHostError(Common::ErrorRecord* record) { delete reinterpret_cast<HostError*>(record); }
Common::ErrorRecord* CloneNothing(const Common::ErrorRecord*) { return nullptr; }
int hostMessageReads = 0;  // how often the library rendered a host error's text
void HostErrorMessage(const Common::ErrorRecord* record, std::wstring& out) {
  ++hostMessageReads;
  out = reinterpret_cast<const HostError*>(record)->message;
}
std::uint64_t NoNumber(const Common::ErrorRecord*, const char*) { return 0; }
const char* NoNarrow(const Common::ErrorRecord*, const char*) { return nullptr; }
const wchar_t* NoWide(const Common::ErrorRecord*, const char*) { return nullptr; }
const char* NoNames(const Common::ErrorRecord*) { return ""; }
const Common::ErrorKind kHostErrorKind = {
    &DestroyHostError, &CloneNothing, &HostErrorMessage, &NoNumber, &NoNarrow, &NoWide, &NoNames};

Common::Error MakeHostError(std::uint32_t code, const wchar_t* message) {
  auto* record = new HostError{{{0}, code, nullptr, &kHostErrorKind, 0x1234}, message};
  return Common::Error(&record->header);
}

TEST_F(DllTraceTest, LevelTable) {
  Common::Error error = MakeHostError(0x00050012, L"disk full");
  Hollin::TraceParameter parameter{};
  parameter.name = "n";
  struct Row {
    std::uint32_t passed;
    bool kept;
    std::uint32_t stored;
  };
  // clang-format off
  const Row rows[] = {{0, true, 0}, {1, false, 0}, {2, true, 2}, {3, true, 3}, {4, true, 4},
                      {5, true, 5}, {6, true, 0}, {7, true, 0}, {0xFFFFFFFF, true, 0}};
  // clang-format on
  for (const Row& row : rows) {
    for (int callback = 0; callback < 3; ++callback) {
      SCOPED_TRACE("level " + std::to_string(row.passed) + ", callback " +
                   std::to_string(callback));
      ReceivedEvents().clear();
      hostMessageReads = 0;
      if (callback == 0) plugin_.message(row.passed, 1, 2, L"text");
      if (callback == 1) plugin_.formatted(row.passed, 1, 2, L"text", &parameter, 1);
      if (callback == 2) plugin_.error(row.passed, &error);
      ASSERT_EQ(ReceivedEvents().size(), row.kept ? 1u : 0u);
      // An ignored error trace does not even render the error's text.
      if (callback == 2) {
        EXPECT_EQ(hostMessageReads > 0, row.kept);
      }
      if (row.kept) {
        EXPECT_EQ(ReceivedEvents()[0].event.level, row.stored);
      }
    }
  }
}

template <class Field>
std::size_t OffsetIn(const EventManagement::Event& event, const Field& field) {
  return reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&event);
}

// The dynamic type of the event as the library hands it over (the recorded copy is the host's own
// object, whose type is fixed by its declaration).
bool deliveredAsJobMessageEvent = false;
void RecordWithType(EventManagement::Event* event) {
  deliveredAsJobMessageEvent = typeid(*event) == typeid(JobMessageEvent);
  PluginTest::RecordEvent(event);
}

TEST_F(DllTraceTest, FreshEventFieldsAndLayout) {
  plugin_.setEventHandler(&RecordWithType);
  deliveredAsJobMessageEvent = false;
  const std::time_t before = std::time(nullptr);
  plugin_.message(4, 0x00070001, 0xDEADBEEF, L"first message");
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(ReceivedEvents().size(), 1u);
  const PluginTest::Received& received = ReceivedEvents()[0];
  const JobMessageEvent& event = received.event;
  EXPECT_EQ(received.thread, GetCurrentThreadId());
  EXPECT_TRUE(deliveredAsJobMessageEvent);
  EXPECT_EQ(event.recordVersion, 1u);
  EXPECT_EQ(event.typeGroup, 4u);
  EXPECT_EQ(event.typeCode, 5u);
  EXPECT_EQ(event.level, 4u);
  EXPECT_EQ(event.message, L"first message");
  EXPECT_EQ(event.data.Module, 0x00070001u);
  EXPECT_EQ(event.data.ErrorCode, 0xDEADBEEFu);
  EXPECT_GE(event.timeStamp, static_cast<std::uint64_t>(before));
  EXPECT_LE(event.timeStamp, static_cast<std::uint64_t>(after));
  const std::uint8_t zero[16] = {};
  EXPECT_EQ(std::memcmp(event.auxId1, zero, 16), 0);
  EXPECT_EQ(std::memcmp(event.auxId2, zero, 16), 0);
  EXPECT_TRUE(event.properties.empty());
  EXPECT_EQ(event.id.data3 >> 12, 4u);
  EXPECT_EQ(event.id.data4[0] >> 6, 2u);
  const std::string packed(event.packedData.begin(), event.packedData.end());
  EXPECT_EQ(
      packed,
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<XML_SERIALIZER><PackedObject>"
      "<Module>458753</Module><ErrorCode>3735928559</ErrorCode></PackedObject></"
      "XML_SERIALIZER>\r\n");

  // Where the host reads each field.
  EXPECT_EQ(OffsetIn(event, event.id), 8u);
  EXPECT_EQ(OffsetIn(event, event.recordVersion), 24u);
  EXPECT_EQ(OffsetIn(event, event.level), 36u);
  EXPECT_EQ(OffsetIn(event, event.auxId1), 40u);
  EXPECT_EQ(OffsetIn(event, event.timeStamp), 56u);
  EXPECT_EQ(OffsetIn(event, event.auxId2), 64u);
  EXPECT_EQ(OffsetIn(event, event.message), 80u);
  EXPECT_EQ(OffsetIn(event, event.packedData), 112u);
  EXPECT_EQ(OffsetIn(event, event.properties), 136u);
  EXPECT_EQ(OffsetIn(event, event.data), 184u);
  EXPECT_EQ(sizeof(JobMessageEvent), 192u);
}

TEST_F(DllTraceTest, HundredTracesHaveHundredDifferentIdentifiers) {
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) plugin_.message(2, 0, 0, L"x");
  ASSERT_EQ(ReceivedEvents().size(), 100u);
  for (const PluginTest::Received& received : ReceivedEvents()) {
    char bytes[sizeof(Common::Uuid)];
    std::memcpy(bytes, &received.event.id, sizeof bytes);
    ids.insert(std::string(bytes, sizeof bytes));
  }
  EXPECT_EQ(ids.size(), 100u);
}

// The recording handler copies each event while it is valid; the copy outlives the original,
// which the plug-in destroys right after the handler returns.
const std::wstring kLongText(300, L'q');
Common::Uuid originalId;
void RecordWithOriginalId(EventManagement::Event* event) {
  originalId = event->id;
  PluginTest::RecordEvent(event);
}

TEST_F(DllTraceTest, CopyKeepsTheIdentifierAndOutlivesTheOriginal) {
  plugin_.setEventHandler(&RecordWithOriginalId);
  plugin_.message(5, 3, 4, kLongText.c_str());
  ASSERT_EQ(ReceivedEvents().size(), 1u);
  const JobMessageEvent& copy = ReceivedEvents()[0].event;
  EXPECT_EQ(std::memcmp(&copy.id, &originalId, sizeof originalId), 0);
  EXPECT_EQ(copy.message, kLongText);
  EXPECT_EQ(copy.data.Module, 3u);
  EXPECT_EQ(copy.data.ErrorCode, 4u);
}

// The event carries the error's long text, the very text that GetLongErrorText gives.
TEST_F(DllTraceTest, ErrorTraceCarriesTheLongText) {
  Common::Error error = MakeHostError(0x00050012, L"disk full");
  plugin_.error(4, &error);
  const Common::Error empty;
  plugin_.error(3, &empty);
  ASSERT_EQ(ReceivedEvents().size(), 2u);
  EXPECT_EQ(ReceivedEvents()[0].event.data.Module, 5u);
  EXPECT_EQ(ReceivedEvents()[0].event.data.ErrorCode, 18u);
  const std::wstring longText = PluginTest::LongErrorText(plugin_, &error);
  EXPECT_EQ(longText.rfind(L"disk full\n", 0), 0u) << "the message leads";
  EXPECT_EQ(ReceivedEvents()[0].event.message, longText);
  EXPECT_EQ(ReceivedEvents()[1].event.data.Module, 0u);
  EXPECT_EQ(ReceivedEvents()[1].event.data.ErrorCode, 0u);
  EXPECT_EQ(ReceivedEvents()[1].event.message, L"");
  EXPECT_EQ(error.Record()->refCount.load(), 1u) << "the handle is only read";
}

Hollin::TraceParameter Param(const char* name, std::uint32_t kind) {
  Hollin::TraceParameter parameter{};
  parameter.name = name;
  parameter.kind = kind;
  parameter.reserved = ~std::uint64_t{0};
  return parameter;
}

TEST_F(DllTraceTest, FormattedTraceRendering) {
  Hollin::TraceParameter all[9];
  for (std::uint32_t kind = 0; kind < 9; ++kind) all[kind] = Param("k", kind);
  all[0].value.uint64 = 0xFFFFFFFFFFFFFFFF;
  all[1].value.uint64 = 0xFFFFFFFFFFFFFFFF;
  all[2].value.real = 1234567;
  all[3].value.real = 0.5;
  all[4].value.wide = L"w \"q\"";
  all[5].value.int64 = -5000000000;
  all[6].value.uint64 = 18446744073709551615u;
  all[7].value.narrow = "\xE9t\xE9";
  all[8].value.boolean = 1;
  Hollin::TraceParameter unknown = Param("mode", 9);
  unknown.value.uint64 = 3;
  Hollin::TraceParameter highName = Param("gr\xFC\xDF", 1);
  highName.value.uint32 = 1;
  Hollin::TraceParameter noName = Param(nullptr, 1);
  noName.value.uint32 = 100;

  struct Case {
    const char* label;
    const Hollin::TraceParameter* parameters;
    std::int32_t count;
    std::wstring expected;
  };
  const Case cases[] = {
      {"each kind", all, 9,
       L"Copy failed; k=\"-1\", k=\"4294967295\", k=\"1.23457e+006\", k=\"0.5\", k=\"w \"q\"\", "
       L"k=\"-5000000000\", k=\"18446744073709551615\", k=\"\u00E9t\u00E9\", k=\"1\""},
      {"kind 9", &unknown, 1, L"Copy failed; mode=\"\""},
      {"negative count", all, -3, L"Copy failed; "},
      {"null pointer", nullptr, 4, L"Copy failed"},
      {"count 0", all, 0, L"Copy failed"},
      {"name above 0x7F", &highName, 1, L"Copy failed; gr\u00FC\u00DF=\"1\""},
      {"null name", &noName, 1, L"Copy failed; =\"100\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FormattedMessage(c.parameters, c.count), c.expected);
  }
  // Without parameters the formatted trace's message is the plain one, word for word.
  ReceivedEvents().clear();
  plugin_.message(3, 1, 2, L"Copy failed");
  ASSERT_EQ(ReceivedEvents().size(), 1u);
  const std::wstring plainMessage = ReceivedEvents().back().event.message;
  EXPECT_EQ(FormattedMessage(nullptr, 0), plainMessage);
}

// Registrar and unregistrar receive the host's arguments in their own positions.
Hollin::HostArgument registrarArguments[9];
std::intptr_t Registrar(Hollin::MessageTrace m, Hollin::FormattedTrace f, Hollin::ErrorTrace e,
                        Hollin::HostArgument a4, Hollin::HostArgument a5, Hollin::HostArgument a6,
                        Hollin::HostArgument a7, Hollin::HostArgument a8, Hollin::HostArgument a9) {
  // clang-format off
  const Hollin::HostArgument seen[9] = {reinterpret_cast<Hollin::HostArgument>(m),
                                        reinterpret_cast<Hollin::HostArgument>(f),
                                        reinterpret_cast<Hollin::HostArgument>(e),
                                        a4, a5, a6, a7, a8, a9};
  // clang-format on
  std::memcpy(registrarArguments, seen, sizeof seen);
  return -77;
}
std::intptr_t Unregistrar(Hollin::MessageTrace m, Hollin::HostArgument a2, Hollin::HostArgument a3,
                          Hollin::HostArgument a4, Hollin::HostArgument a5, Hollin::HostArgument a6,
                          Hollin::HostArgument a7, Hollin::HostArgument a8,
                          Hollin::HostArgument a9) {
  const Hollin::HostArgument seen[9] = {
      reinterpret_cast<Hollin::HostArgument>(m), a2, a3, a4, a5, a6, a7, a8, a9};
  std::memcpy(registrarArguments, seen, sizeof seen);
  return 0x7FFFFFFFFFFF0001;
}

// A null text, which the contract forbids, is refused by libstdc++ inside the library: the host
// receives std::logic_error, nothing is delivered and the lock is free again. At level 1 the
// text is not read.
TEST_F(DllTraceTest, NullTextThrowsLogicErrorAndDeliversNothing) {
  const struct {
    const char* what;
    void (*trace)(const PluginTest::LoadedPlugin& plugin, std::uint32_t level);
    // clang-format off
  } cases[] = {
      {"MessageTrace",
       [](const PluginTest::LoadedPlugin& p, std::uint32_t level) {
         p.message(level, 1, 2, nullptr);
       }},
      {"FormattedTrace",
       [](const PluginTest::LoadedPlugin& p, std::uint32_t level) {
         p.formatted(level, 1, 2, nullptr, nullptr, 0);
       }},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReceivedEvents().clear();
    EXPECT_NO_THROW(c.trace(plugin_, 1));
    EXPECT_THROW(c.trace(plugin_, 3), std::logic_error);
    EXPECT_TRUE(ReceivedEvents().empty());
    plugin_.message(3, 1, 3, L"after");
    EXPECT_EQ(ReceivedEvents().size(), 1u);
  }
}

TEST_F(DllTraceTest, RegistrationPassesArgumentsThrough) {
  const auto message = reinterpret_cast<Hollin::HostArgument>(plugin_.message);
  const auto formatted = reinterpret_cast<Hollin::HostArgument>(plugin_.formatted);
  const auto error = reinterpret_cast<Hollin::HostArgument>(plugin_.error);
  const Hollin::HostArgument big = 0xFEDCBA9876543210;

  EXPECT_EQ(plugin_.registerTraces(&Registrar, 2, 3, 4, 5, 6, 7, 8, big), -77);
  const Hollin::HostArgument registered[9] = {message, formatted, error, 4, 5, 6, 7, 8, big};
  EXPECT_EQ(std::memcmp(registrarArguments, registered, sizeof registered), 0);

  EXPECT_EQ(plugin_.unregisterTraces(&Unregistrar, 2, 3, 4, 5, 6, 7, 8, big), 0x7FFFFFFFFFFF0001);
  const Hollin::HostArgument unregistered[9] = {message, 2, 3, 4, 5, 6, 7, 8, big};
  EXPECT_EQ(std::memcmp(registrarArguments, unregistered, sizeof unregistered), 0);

  // Unregistering touched neither the handler nor the delivery.
  plugin_.message(2, 0, 0, L"still delivered");
  EXPECT_EQ(ReceivedEvents().size(), 1u);
}

// The export directory of the loaded image lists exactly the library's entry points.
TEST_F(DllTraceTest, ExportsAreExactlyTheEntryPoints) {
  const auto* base = reinterpret_cast<const unsigned char*>(plugin_.module());
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  ASSERT_NE(directory.VirtualAddress, 0u);
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  std::set<std::string> found;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    found.insert(reinterpret_cast<const char*>(base + names[i]));
  // The five of the C++ contract, then the C interface's.
  // clang-format off
  const std::set<std::string> expected = {
      "FreeExtendedErrorText", "GetLongErrorText", "RegisterTraces", "SetEventHandler",
      "UnregisterTraces", "hollin_event_read", "hollin_event_property",
      "hollin_set_event_handler", "hollin_trace_message", "hollin_trace_formatted",
      "hollin_trace_error", "hollin_error_make", "hollin_error_add_ref", "hollin_error_release",
      "hollin_error_code", "hollin_error_reason", "hollin_error_message", "hollin_error_long_text",
      "hollin_version"};
  // clang-format on
  EXPECT_EQ(found, expected);
  EXPECT_EQ(exports->NumberOfFunctions, expected.size());
}

}  // namespace
