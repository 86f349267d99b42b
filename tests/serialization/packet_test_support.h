#pragma once
// Small helpers shared by the packet tests: trees built in a line, documents as strings, and
// output streams that record or refuse what they are given.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "errors/error.h"
#include "serialization/packet_node.h"
#include "streams/file_object.h"

namespace SerializationTest {

using Serialization::PacketNode;

inline std::unique_ptr<PacketNode> MakeRoot() {
  return std::make_unique<PacketNode>("XML_SERIALIZER");
}

// Appends an element whose first text is `text`.
inline PacketNode& AddChild(PacketNode& parent, const std::string& name,
                            const Common::WideString& text = {}) {
  PacketNode& child = parent.AppendChild(std::make_unique<PacketNode>(name));
  child.texts.front() = text;
  return child;
}

inline std::string AsString(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Keeps every write as one chunk, and the stream's error as each write found it. From write
// number `shortWriteAt` on (counting from 0), each write accepts only `shortBy` bytes fewer than
// it is given.
class RecordingFile : public Common::o_file {
 public:
  RecordingFile() = default;
  RecordingFile(std::size_t shortWriteAt, std::uint64_t shortBy, std::size_t shortWrites = 1)
      : shortWriteAt_(shortWriteAt), shortBy_(shortBy), shortWrites_(shortWrites) {}

  void write(const void* data, std::uint64_t count, std::uint64_t* written) override {
    std::uint64_t accepted = count;
    const std::size_t index = chunks.size();
    errorAtWrite.push_back(error);
    if (index >= shortWriteAt_ && index < shortWriteAt_ + shortWrites_) {
      accepted = count > shortBy_ ? count - shortBy_ : 0;
    }
    chunks.emplace_back(static_cast<const char*>(data), static_cast<std::size_t>(accepted));
    *written = accepted;
  }

  std::string Joined() const {
    std::string all;
    for (const std::string& chunk : chunks) all += chunk;
    return all;
  }

  std::vector<std::string> chunks;
  // Handles, not addresses: a record they hold cannot be freed and its address reused.
  std::vector<Common::Error> errorAtWrite;

 private:
  std::size_t shortWriteAt_ = static_cast<std::size_t>(-1);
  std::uint64_t shortBy_ = 0;
  std::size_t shortWrites_ = 0;
};

}  // namespace SerializationTest
