#pragma once
// Windows: what the header-order translation units report: the message read through an ErrorKind
// table set up by positional initialisation and by assignment, and through Common::Error::Message.
#include <string>

namespace PublicHeaders {

struct Messages {
  std::wstring initialised;
  std::wstring assigned;
  std::wstring throughHandle;
};

// One per translation unit and language standard.
Messages WindowsIncludedFirstCxx17();
Messages WindowsIncludedAfterCxx17();
Messages WindowsIncludedFirstCxx20();
Messages WindowsIncludedAfterCxx20();

}  // namespace PublicHeaders

// The name of a unit's function for the standard it is compiled with (HOLLIN_HEADER_STANDARD).
#define HOLLIN_HEADER_PASTE(name, standard) name##standard
#define HOLLIN_HEADER_CASE_FOR(name, standard) HOLLIN_HEADER_PASTE(name, standard)
#define HOLLIN_HEADER_CASE(name) HOLLIN_HEADER_CASE_FOR(name, HOLLIN_HEADER_STANDARD)
