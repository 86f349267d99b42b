// Writing packet documents: our XML text writer beside tinyxml2's XMLPrinter printing the same
// document, our binary XML writer, and the packing of one job message identity.

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "errors/utf8.h"
#include "packed_identity/packed_identity.h"
#include "serialization/binary_xml_writer.h"
#include "serialization/packet_format.h"
#include "serialization/packet_node.h"
#include "serialization/xml_text_writer.h"
#include "streams/buf_ofile.h"

namespace {

using Common::WideString;
using Serialization::PacketNode;

// Field values of the kinds packets carry: numbers, words, texts with spaces and markup,
// non-ASCII and the odd multi-line text.
// clang-format off
const char16_t* const kValues[] = {
    u"4294967295", u"Job finished", u"C:\\Jobs\\queue 7\\input.dat", u"x < y & y > z",
    u"d\u00E9j\u00E0 vu \u20AC 12", u"-0.250000", u"first line\nsecond line", u"  padded  ",
    u"01234567-89AB-4CDE-8F01-23456789ABCD", u"\"quoted\" 'text'"};
const char* const kNames[] = {"Job", "Step", "Module", "ErrorCode", "Message", "Path"};

// Casts one char16_t unit at a time, so a surrogate pair would arrive as two separate units; the
// values above use only characters that fit in one.
WideString Wide(const char16_t* text) {
  WideString wide;
  for (; *text != 0; ++text) wide += static_cast<Common::WideChar>(*text);
  return wide;
}
// clang-format on

// About 3000 elements: 250 objects with a version attribute, each with 11 fields, one of which
// holds a nested object.
std::unique_ptr<PacketNode> MakeTree() {
  auto root = std::make_unique<PacketNode>("XML_SERIALIZER");
  // Runs on through the whole document and advances 12 per object: ten fields, then two values for
  // the nested one. With 6 names each object starts again at "Job", while the 10 values shift by
  // two: object 1 starts at 12, value index 2, and object 5 at 60, back at index 0.
  std::size_t next = 0;
  for (int object = 0; object < 250; ++object) {
    PacketNode& job = root->AppendChild(std::make_unique<PacketNode>("JobRecord"));
    job.attributes["version"] = Wide(u"3");
    for (int field = 0; field < 10; ++field) {
      PacketNode& value =
          job.AppendChild(std::make_unique<PacketNode>(kNames[next % std::size(kNames)]));
      // Assigns through front(), which needs a new node to hold one text already.
      value.texts.front() = Wide(kValues[next % std::size(kValues)]);
      ++next;
    }
    PacketNode& nested = job.AppendChild(std::make_unique<PacketNode>("Reason"));
    // The two increments stand in separate statements, so their order is fixed: in object 0 the
    // attribute takes index 10 % 10 = 0 and the text 11 % 10 = 1.
    nested.attributes["id"] = Wide(kValues[next++ % std::size(kValues)]);
    nested.texts.front() = Wide(kValues[next++ % std::size(kValues)]);
  }
  return root;
}

const PacketNode& Tree() {
  // Built on the first call and shared afterwards; callers fetch it before their loops, so the
  // building is not timed.
  static const std::unique_ptr<PacketNode> tree = MakeTree();
  return *tree;
}

// The same document for tinyxml2, whose printer takes UTF-8: converted once, outside the loop.
struct Utf8Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  std::vector<Utf8Node> children;
};

// Recurses through the children and takes only the first text of each node, the only one MakeTree
// fills.
Utf8Node ToUtf8(const PacketNode& node) {
  Utf8Node converted{node.name, {}, {}, {}};
  for (const auto& [name, value] : node.attributes) {
    std::string utf8;
    Common::WideToUtf8(utf8, value.c_str(), static_cast<std::size_t>(-1));
    converted.attributes.emplace_back(name, utf8);
  }
  Common::WideToUtf8(converted.text, node.texts.front().c_str(), static_cast<std::size_t>(-1));
  for (const auto& child : node.children) converted.children.push_back(ToUtf8(*child));
  return converted;
}

// Attributes must come straight after OpenElement, because the first text or child seals the start
// tag.
void Print(tinyxml2::XMLPrinter& printer, const Utf8Node& node) {
  printer.OpenElement(node.name.c_str(), true);
  for (const auto& [name, value] : node.attributes) {
    printer.PushAttribute(name.c_str(), value.c_str());
  }
  // Pushing an empty text would seal the tag too, and a childless element would no longer close in
  // the short form.
  if (!node.text.empty()) printer.PushText(node.text.c_str());
  for (const Utf8Node& child : node.children) Print(printer, child);
  printer.CloseElement(true);
}

void BM_XmlText_Hollin(benchmark::State& state) {
  const PacketNode& tree = Tree();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Constructed inside the loop, so every iteration also pays for creating and destroying its
    // output.
    Common::buf_ofile<unsigned char> out;
    Serialization::WriteXmlText(out, &tree, Serialization::kByteOrderMark);
    bytes = out.bytes.size();
    benchmark::DoNotOptimize(out.bytes.data());
  }
  // Each iteration writes the same tree, so the last size stands for all of them.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_XmlText_Hollin);

void BM_XmlText_Tinyxml2Printer(benchmark::State& state) {
  const Utf8Node tree = ToUtf8(Tree());
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Without a file the printer collects its output in memory; compact mode leaves out line
    // breaks and indentation.
    tinyxml2::XMLPrinter printer(nullptr, true);
    printer.PushHeader(true, true);
    Print(printer, tree);
    // CStrSize counts the terminating null, which is not part of the document.
    bytes = static_cast<std::size_t>(printer.CStrSize() - 1);
    benchmark::DoNotOptimize(printer.CStr());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_XmlText_Tinyxml2Printer);

void BM_BinaryXml_Hollin(benchmark::State& state) {
  const PacketNode& tree = Tree();
  std::size_t bytes = 0;
  for (auto _ : state) {
    Common::buf_ofile<unsigned char> out;
    Serialization::WriteBinaryXml(out, &tree);
    bytes = out.bytes.size();
    benchmark::DoNotOptimize(out.bytes.data());
  }
  // The rate counts this format's own bytes, so compare time per iteration, not bytes per second,
  // with the text writers.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_BinaryXml_Hollin);

// One event's packed identity: serializer created, two fields written, packet taken, destroyed.
void BM_PackJobMessageData(benchmark::State& state) {
  std::vector<unsigned char> packed;
  std::uint32_t code = 0;
  for (auto _ : state) {
    // The increment comes before the mask, so codes run from 1 to 65535, then 0, and the input
    // differs from one call to the next.
    JobManagement::PackJobMessageData({5, ++code & 0xFFFF}, packed);
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackJobMessageData);

// The same small document printed by tinyxml2.
void BM_PackedObject_Tinyxml2Printer(benchmark::State& state) {
  std::uint32_t code = 0;
  for (auto _ : state) {
    tinyxml2::XMLPrinter printer(nullptr, true);
    printer.PushHeader(true, true);
    printer.OpenElement("XML_SERIALIZER", true);
    printer.OpenElement("PackedObject", true);
    printer.OpenElement("Module", true);
    printer.PushText(5u);
    printer.CloseElement(true);
    printer.OpenElement("ErrorCode", true);
    printer.PushText(++code & 0xFFFF);
    printer.CloseElement(true);
    // CloseElement closes the innermost open element: here PackedObject, then the root.
    printer.CloseElement(true);
    printer.CloseElement(true);
    // Copies the text without its terminator, so this peer too ends with its bytes in a vector,
    // though a new one each time.
    std::vector<unsigned char> packed(printer.CStr(), printer.CStr() + printer.CStrSize() - 1);
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackedObject_Tinyxml2Printer);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
