#pragma once
// The named strings of the product-string document resource.xml, read from its binary XML: a
// root "resource" whose children "string" carry the name in their attribute "name" and the value
// as their text. The document comes from the archive, so it is untrusted: anything that is not
// well-formed binary XML refuses the whole document.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "core/text.h"

namespace ResourceArchive {

class ResourceStrings {
 public:
  // Replaces the strings with those of `document`; false, leaving none, when it is not a
  // product-string document. Of two strings of one name the first counts; "string" elements
  // with children or without a name are not strings.
  bool Parse(const unsigned char* document, std::size_t size);

  // The string's value, or null.
  const Common::WideString* Find(std::string_view name) const;
  std::size_t size() const { return strings_.size(); }

 private:
  // Keyed by the name's UTF-8 bytes, which lookups give as narrow text.
  std::map<std::string, Common::WideString, std::less<>> strings_;
};

}  // namespace ResourceArchive
