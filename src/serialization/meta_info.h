#pragma once
// The description of one object or field handed to the packet serializer.

#include <cstdint>
#include <memory>
#include <string>

namespace Serialization {

struct MetaInfo {
  // Element name; an empty name makes a write go into the current element instead of opening
  // an element of its own.
  std::string name;
  // Written as the attribute "version" when non-zero.
  std::uint64_t version = 0;
  // Carried and copied with the record for the callers' own use; the serializer never reads them.
  std::shared_ptr<const void> ref1;
  std::shared_ptr<const void> ref2;

  MetaInfo() = default;
  // Names are mostly literals: built in place rather than moved from a temporary.
  explicit MetaInfo(const char* elementName, std::uint64_t elementVersion = 0)
      : name(elementName), version(elementVersion) {}
  explicit MetaInfo(std::string elementName, std::uint64_t elementVersion = 0,
                    std::shared_ptr<const void> firstRef = nullptr,
                    std::shared_ptr<const void> secondRef = nullptr)
      : name(std::move(elementName)),
        version(elementVersion),
        ref1(std::move(firstRef)),
        ref2(std::move(secondRef)) {}
};

}  // namespace Serialization
