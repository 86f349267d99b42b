#pragma once
// Windows: Windows::LayerNT, one replaceable table of Windows operations. Code that reaches
// Windows through it can be handed a subclass that replaces any operation.

#include "core/non_copyable.h"
#include "core/win32_win.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <wincred.h>
#include <winver.h>

#include "platform/layer_nt_slots_win.h"

namespace Windows {

struct OptionalFunctions;

// Each operation takes exactly the parameters of the Windows function it is named after and
// returns its result unchanged. The operations that have to be looked up at start-up (from
// SHGetFileInfoW to CredUnmarshalCredentialW) fail with ERROR_PROC_NOT_FOUND and a zero result
// when their function is absent; RegDeleteKeyExW, the two Wow64 redirection operations and
// GetNativeSystemInfo fall back as their comments in layer_nt_win.cpp say.
class LayerNT : private Common::NonCopyable {
 public:
  LayerNT() = default;
  virtual ~LayerNT();

#define HOLLIN_DECLARE_LAYER_NT_SLOT(binding, name, result, parameters, arguments)                 \
  virtual result name parameters;
  HOLLIN_LAYER_NT_SLOTS(HOLLIN_DECLARE_LAYER_NT_SLOT)
#undef HOLLIN_DECLARE_LAYER_NT_SLOT
};

// The process-wide instance. The DLL's start-up creates it right after resolving the optional
// functions and releases it at unload; test programs do the same. CreateLayerNT keeps an
// instance that exists already, and returns false, leaving the instance null, when it cannot
// be allocated.
bool CreateLayerNT();
void ReleaseLayerNT();
LayerNT* LayerNTInstance();
// Puts `replacement` (still owned by the caller) in the instance's place and returns the one it
// replaces; tests use it to watch what goes through the table, and put the old one back.
LayerNT* ExchangeLayerNT(LayerNT* replacement);

// The optional addresses that the operations call: the process-wide ones (Windows::Optional())
// when `functions` is null, which is the default. Tests pass a table with null entries to reach
// the replacements for absent functions on a system that has them all.
void UseOptionalFunctionsForLayerNT(const OptionalFunctions* functions);

}  // namespace Windows
