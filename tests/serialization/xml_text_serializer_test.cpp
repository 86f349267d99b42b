// The serializer that writes XML text as the calls arrive, against the tree serializer: the same
// calls with the same flags must give the same bytes, the same current element after each call,
// and the same refusals.

#include "serialization/xml_text_serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "both_serializers.h"
#include "errors/error.h"
#include "packed_identity/packed_identity.h"
#include "packet_test_support.h"
#include "serialization/packet_format.h"
#include "serialization/xml_packet_serializer.h"
#include "wide_text_printer.h"

namespace {

using Common::WideString;
using Serialization::MetaInfo;
using Serialization::Serializer;
using SerializationTest::AsString;
using SerializationTest::BothSerializers;

// Indented or not, with and without the byte-order mark and the declaration.
const std::uint32_t kFlagSets[] = {0, Serialization::kIndentedXml, Serialization::kByteOrderMark,
                                   Serialization::kIndentedXml | Serialization::kNoXmlDeclaration};

// Parentheses are needed: in braces the 400 would be taken as a character of the text instead of a
// count. The length is meant to outgrow storage kept inside the serializer.
WideString LongText() { return WideString(400, 'x'); }

// Lets the tables hold plain u"" literals. Copies unit by unit up to the terminating zero, so a
// text containing a zero unit cannot be expressed this way.
WideString Wide(const char16_t* text) {
  WideString wide;
  for (; *text != 0; ++text) wide += static_cast<Common::WideChar>(*text);
  return wide;
}

// Takes a plain function pointer, so the case lambdas must not capture anything. A new pair of
// serializers is made for each flag set, and the final comparison comes after the case's last
// call, so a case may leave elements open or end with refused calls.
void ForEveryFlagSet(void (*calls)(BothSerializers&)) {
  for (const std::uint32_t flags : kFlagSets) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    BothSerializers both(flags);
    calls(both);
    both.ExpectSame();
  }
}

TEST(XmlTextSerializer, PackedIdentityOverTheEdgeValues) {
  // The values lie where the number of decimal digits changes, at 9 to 10 and 99 to 100, and at
  // both ends of the 32-bit range. Eight modules times eight codes times four flag sets give 256
  // comparisons.
  const std::uint32_t values[] = {0, 1, 9, 10, 99, 100, 4294967294u, 4294967295u};
  for (const std::uint32_t module : values) {
    for (const std::uint32_t code : values) {
      SCOPED_TRACE(std::to_string(module) + " " + std::to_string(code));
      for (const std::uint32_t flags : kFlagSets) {
        BothSerializers both(flags);
        both.Begin("PackedObject").Number("Module", module).Number("ErrorCode", code);
        both.End("PackedObject").ExpectSame();
      }
      std::vector<unsigned char> packed;
      // A third producer of the same document. It takes no flags here, so it is compared once for
      // each pair of numbers, outside the loop over the flag sets.
      JobManagement::PackJobMessageData({module, code}, packed);
      // The packed form starts with the byte-order mark and carries the declaration, so the tree
      // serializer needs exactly this flag to match it.
      Serialization::XMLPacketSerializer tree(Serialization::kByteOrderMark);
      tree.BeginObject(MetaInfo("PackedObject"));
      tree.WriteUInt32(MetaInfo("Module"), module).WriteUInt32(MetaInfo("ErrorCode"), code);
      tree.EndObject(MetaInfo("PackedObject"));
      EXPECT_EQ(AsString(packed), AsString(tree.GetPacket()));
    }
  }
}

TEST(XmlTextSerializer, EveryValueKindAtItsEdges) {
  const Common::Error error(0x1122334455667788ull, 0x00140FA1, "a message");
  Common::Uuid uuid{};
  // Only the first number and the last byte are set. The groups between them are zero and must
  // still appear at full width.
  uuid.data1 = 0x01234567;
  uuid.data4[7] = 0xCD;
  const struct {
    const char* what;
    // A function pointer allows no captures, so the error and the uuid are passed to each case,
    // including those that ignore them.
    void (*write)(Serializer&, const MetaInfo&, const Common::Error&, const Common::Uuid&);
  } cases[] = {
      {"uint8 0 and 255", [](Serializer& s, const MetaInfo& m, auto&,
                             auto&) { s.WriteUInt8(m, 0).WriteUInt8(m, 255); }},
      {"uint16 65535", [](Serializer& s, const MetaInfo& m, auto&,
                          auto&) { s.WriteUInt16(m, std::numeric_limits<std::uint16_t>::max()); }},
      {"int16 -32768 and -5",
       [](Serializer& s, const MetaInfo& m, auto&, auto&) {
         // The most negative value has no positive counterpart in 16 bits, which catches a
         // conversion that negates too early.
         s.WriteInt16(m, std::numeric_limits<std::int16_t>::min()).WriteInt16(m, -5);
       }},
      {"int32 lowest and 0",
       [](Serializer& s, const MetaInfo& m, auto&, auto&) {
         s.WriteInt32(m, std::numeric_limits<std::int32_t>::min()).WriteInt32(m, 0);
       }},
      {"int64 lowest and highest",
       [](Serializer& s, const MetaInfo& m, auto&, auto&) {
         // Both signed ends in a row: -9223372036854775808 has 20 characters, the longest text of
         // a signed 64-bit number.
         s.WriteInt64(m, std::numeric_limits<std::int64_t>::min())
             .WriteInt64(m, std::numeric_limits<std::int64_t>::max());
       }},
      {"uint64 highest",
       [](Serializer& s, const MetaInfo& m, auto&, auto&) {
         s.WriteUInt64(m, std::numeric_limits<std::uint64_t>::max());
       }},
      {"double -0.25, 1e300 and -0",
       [](Serializer& s, const MetaInfo& m, auto&, auto&) {
         // With six decimals, as in -0.250000, the value 1e300 needs 301 digits before the point,
         // far more than a buffer sized for ordinary numbers holds. The last value checks that
         // both serializers treat the sign of zero alike.
         s.WriteDouble(m, -0.25).WriteDouble(m, 1e300).WriteDouble(m, -0.0);
       }},
      {"bool", [](Serializer& s, const MetaInfo& m, auto&,
                  auto&) { s.WriteBool(m, true).WriteBool(m, false); }},
      {"narrow string with a byte above 0x7F, and empty",
       [](Serializer& s, const MetaInfo& m, auto&, auto&) {
         // The space ends the hexadecimal escape, so the byte is 0xE9 alone. The empty string
         // comes second: without a name it has to replace the text before it.
         s.WriteString(m, "A\xE9 z").WriteString(m, "");
       }},
      {"string cut at its zero byte", [](Serializer& s, const MetaInfo& m, auto&,
                                         auto&) { s.WriteString(m, std::string("ab\0cd", 5)); }},
      {"bytes: one, four, none",
       [](Serializer& s, const MetaInfo& m, auto&, auto&) {
         // The lengths cover the padding: one byte gives AA==, four bytes give +/8APg==, which
         // also uses both symbols of the alphabet. No bytes give an empty field when named, but
         // without a name they leave the earlier text in place.
         s.WriteBytes(m, {0}).WriteBytes(m, {0xFB, 0xFF, 0x00, 0x3E}).WriteBytes(m, {});
       }},
      {"error",
       [](Serializer& s, const MetaInfo& m, const Common::Error& e, auto&) { s.WriteError(m, e); }},
      {"uuid",
       [](Serializer& s, const MetaInfo& m, auto&, const Common::Uuid& u) { s.WriteUuid(m, u); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // As fields, and as the first text of the element they are written into.
    for (const char* name : {"Field", ""}) {
      SCOPED_TRACE(*name == 0 ? "without a name" : "named");
      for (const std::uint32_t flags : kFlagSets) {
        BothSerializers both(flags);
        both.Begin("A", 3);
        // Runs the same lambda against both serializers, for calls that the helper has no
        // shorthand for.
        both.Do([&](Serializer& s) { c.write(s, MetaInfo(name), error, uuid); });
        both.End().ExpectSame();
      }
    }
  }
}

// Texts with each character that the escaping, the CDATA rule, the comment rule or the
// indentation treats apart, in each place a text can stand.
TEST(XmlTextSerializer, TextsWithEverySpecialCharacterInEveryPlace) {
  // The texts pair what ends or forbids a form with what asks for it: a line feed alone, after a
  // carriage return, and together with "]]>". U+07FF and U+0800 are the last character of two
  // UTF-8 bytes and the first of three. U+00A0 and U+3000 are spaces to a reader but not the ASCII
  // space that gets escaped. Thirty texts in seven places under four flag sets make 840
  // comparisons.
  const char16_t* const texts[] = {u"",
                                   u" ",
                                   u"  ",
                                   u" a  b ",
                                   u"a ",
                                   u" a",
                                   u"\t",
                                   u"\n",
                                   u"a\nb",
                                   u"a\r\nb",
                                   u"line one\n\tline two\n",
                                   u"<",
                                   u"&",
                                   u"\"",
                                   u">",
                                   u"]]>",
                                   u"a]]>b\nc",
                                   u"x<y&z>",
                                   u"'",
                                   u"--",
                                   u"a--b-",
                                   u"-\n-",
                                   u"\u00E9",
                                   u"\u07FF\u0800",
                                   u"\u20AC",
                                   u"\uFFFD",
                                   u"\u0001",
                                   u"a\u001Fb",
                                   u"\u00A0 \u3000",
                                   u"plain text of some length, past eight units"};
  const struct {
    const char* what;
    void (*write)(BothSerializers&, const WideString&);
  } places[] = {
      {"a field", [](BothSerializers& b, const WideString& t) { b.Text("B", t); }},
      {"the first text of an element without children",
       [](BothSerializers& b, const WideString& t) { b.Begin("E").Text("", t).End(); }},
      {"the first text, then a child",
       [](BothSerializers& b, const WideString& t) {
         // A trailing space cannot be settled when the text arrives. "a " ends as "a&#32;" if the
         // element closes next, but as "a" and a line break if a child follows, so the text
         // serializer has to wait for the next call or revise its output.
         b.Begin("E").Text("", t).Number("C", 1).End();
       }},
      {"the first text written again after two children",
       [](BothSerializers& b, const WideString& t) {
         // The text stands before both children, yet it is replaced after they have been written.
         // The tree serializer just assigns it; the text serializer must change bytes that lie
         // behind its current position.
         b.Begin("E").Text("", HOLLIN_WIDE("was")).Number("C", 1).Begin("D").End();
         b.Text("", t).Number("F", 2).End();
       }},
      {"a comment field", [](BothSerializers& b, const WideString& t) { b.Text("!--", t); }},
      {"a comment object's text, after a child of it",
       [](BothSerializers& b, const WideString& t) {
         // Here the child comes before the text, so the text serializer has already met an element
         // inside the comment when the text to be written arrives.
         b.Begin("!--").Number("C", 1).Text("", t).End();
       }},
      {"the root's first text", [](BothSerializers& b, const WideString& t) { b.Text("", t); }},
  };
  for (const char16_t* text : texts) {
    const WideString wide = Wide(text);
    SCOPED_TRACE(TestSupport::Printable(wide));
    for (const auto& place : places) {
      SCOPED_TRACE(place.what);
      for (const std::uint32_t flags : kFlagSets) {
        BothSerializers both(flags);
        both.Begin("A");
        place.write(both, wide);
        both.End().ExpectSame();
      }
    }
  }
}

TEST(XmlTextSerializer, ShapesOfTheTree) {
  const struct {
    const char* what;
    void (*calls)(BothSerializers&);
  } cases[] = {
      {"nothing written", [](BothSerializers&) {}},
      {"an empty object", [](BothSerializers& b) { b.Begin("A").End(); }},
      {"empty objects nested, side by side",
       [](BothSerializers& b) { b.Begin("A").Begin("B").End().Begin("C").End().End(); }},
      {"versions 1 and the highest, and on a comment",
       [](BothSerializers& b) {
         // Version 1 is the lowest that produces an attribute, since 0 means none. The highest,
         // 18446744073709551615, has 20 digits.
         b.Begin("A", 1).Begin("B", std::numeric_limits<std::uint64_t>::max()).End();
         // A comment has no place for attributes, so its version must not reach the output.
         b.Begin("!--", 7).End().End();
       }},
      {"a field then an empty object then a field",
       [](BothSerializers& b) {
         b.Begin("A").Number("B", 1).Begin("C").End().Number("D", 2).End();
       }},
      {"deeper than the levels kept in place",
       [](BothSerializers& b) {
         // Each level gets a number before the next level opens, so the levels hold a finished
         // child as well as an open one. Storage that moves when it grows must keep what it
         // recorded about the outer levels.
         for (int i = 0; i < 12; ++i) b.Begin("L").Number("N", static_cast<std::uint32_t>(i));
         for (int i = 0; i < 12; ++i) b.End("L");
       }},
      {"elements left open when the packet is taken",
       [](BothSerializers& b) { b.Begin("A").Text("", HOLLIN_WIDE("t ")).Begin("B").Begin("C"); }},
      {"a comment holding objects, fields, comments and texts",
       [](BothSerializers& b) {
         // Comments cannot contain elements in XML, so this case pins what becomes of the text,
         // the objects and the inner comment written while one is open.
         b.Begin("A").Begin("!--").Text("", HOLLIN_WIDE("first"));
         b.Begin("X").Text("", HOLLIN_WIDE("no"));
         // Two Ends close X and the comment. The field After then has to appear as an ordinary
         // child of A again.
         b.Number("Y", 3).Text("!--", HOLLIN_WIDE("inner")).End().End().Number("After", 4).End();
       }},
      {"the first text replaced before and after children",
       [](BothSerializers& b) {
         // The first text is replaced once before any child exists and twice after children. Its
         // form changes on the way: "three" and "lines" are split by a line feed, which asks for
         // CDATA.
         b.Begin("A").Text("", HOLLIN_WIDE("one")).Text("", HOLLIN_WIDE("two ")).Number("B", 1);
         b.Text("", HOLLIN_WIDE("three\nlines")).Begin("C").Text("", HOLLIN_WIDE(" c")).End();
         // Finally the text becomes empty, so nothing of the longer ones may remain before B.
         b.Text("", HOLLIN_WIDE("")).End();
       }},
      {"a name and a text longer than the bytes kept in place",
       [](BothSerializers& b) {
         // 300 characters for the name and 400 units for the text. Writing the text again behind a
         // child makes the replacement work on storage that has already grown.
         const std::string name(300, 'n');
         b.Begin(name.c_str()).Text("", LongText()).Number("B", 1).Text("", LongText());
         b.Text(name.c_str(), LongText()).End(name.c_str());
       }},
      {"empty names open and close nothing",
       [](BothSerializers& b) { b.Begin("").Begin("A").End("").Number("B", 1).End().End(""); }},
      {"an end names any element: only the depth counts",
       [](BothSerializers& b) { b.Begin("A").Begin("B").End("Z").End("B"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForEveryFlagSet(c.calls);
  }
}

TEST(XmlTextSerializer, RefusesWhatTheTreeSerializerRefuses) {
  const struct {
    const char* what;
    void (*calls)(BothSerializers&);
  } cases[] = {
      {"an end right away, then every kind of call",
       [](BothSerializers& b) {
         // The first End finds only the root and is refused, which leaves no current element. The
         // calls after it are compared one by one, including the empty names that normally do
         // nothing.
         b.End().Begin("A").End().Number("B", 1).Text("", HOLLIN_WIDE("x")).Begin("").End("");
         // Writing no bytes without a name assigns nothing even in normal use, so whether it is
         // refused here is a case of its own.
         b.Do([](Serializer& s) { s.WriteBytes(MetaInfo(""), {}); });
         b.Do([](Serializer& s) { s.WriteBytes(MetaInfo("C"), {}); });
       }},
      {"one end more than begins, after content",
       [](BothSerializers& b) { b.Begin("A").Number("B", 1).End().End().Number("C", 2); }},
      {"calls after the packet was taken, and a second packet",
       [](BothSerializers& b) {
         // Taking the packet ends the document: A is still open, but later calls have nothing to
         // write into.
         b.Begin("A").Number("B", 1).Packet();
         b.Begin("C").End().Number("D", 2).Text("", HOLLIN_WIDE("x"));
         // The second packet has to match as well; the tree serializer gives an empty one.
         b.Packet();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForEveryFlagSet(c.calls);
  }
}

TEST(XmlTextSerializer, ContextIsKeptAsGiven) {
  Serialization::XmlTextSerializer serializer(0);
  EXPECT_EQ(serializer.GetContext(), 0u);
  // Uses the full 64 bits with different halves, so a cut to 32 bits or a sign extension would
  // show.
  serializer.SetContext(0xFEDCBA9876543210ull);
  EXPECT_EQ(serializer.GetContext(), 0xFEDCBA9876543210ull);
}

// The target's storage is reused, whatever it held and however large it is.
TEST(XmlTextSerializer, PacketReplacesTheTargetsBytesInItsOwnStorage) {
  const auto written = [](std::vector<unsigned char>& target) {
    Serialization::XmlTextSerializer serializer(Serialization::kByteOrderMark);
    serializer.BeginObject(MetaInfo("A")).WriteUInt32(MetaInfo("B"), 7).EndObject(MetaInfo("A"));
    serializer.CopyPacketInto(target);
  };
  std::vector<unsigned char> fresh;
  written(fresh);
  // Shrinking keeps the 4096 bytes of capacity, so the vector ends up with old bytes, a small size
  // and ample room. The packet has 94 bytes (3 for the mark, 41 for the declaration, 50 for the
  // body), more than the size but less than the capacity.
  std::vector<unsigned char> reused(4096, 0xAA);
  reused.resize(5);
  // Taken before the write, because a reallocation would change it.
  const unsigned char* storage = reused.data();
  written(reused);
  // Equal contents also mean that none of the 0xAA bytes survived, neither in front of the packet
  // nor behind it.
  EXPECT_EQ(reused, fresh);
  EXPECT_EQ(reused.data(), storage);
}

}  // namespace
