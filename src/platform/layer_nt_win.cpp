// Windows: the operation table's default rows, each a call of the system function it names.

#include "platform/layer_nt_win.h"

#include <atomic>
#include <new>
#include <type_traits>

#include "platform/optional_functions_win.h"

namespace Windows {
namespace {

// Every slot must keep the Windows function's signature and result width exactly. Attributes of
// the declarations (FormatMessageW has one) play no part in the type and are dropped silently.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"
#define HOLLIN_CHECK_LAYER_NT_SLOT(binding, name, result, parameters, arguments)                   \
  static_assert(std::is_same<result(*) parameters, decltype(&::name)>::value,                      \
                #name " keeps the signature of the Windows function");
HOLLIN_LAYER_NT_SLOTS(HOLLIN_CHECK_LAYER_NT_SLOT)
#undef HOLLIN_CHECK_LAYER_NT_SLOT
#pragma GCC diagnostic pop

std::atomic<const OptionalFunctions*> substituteAddresses{nullptr};
LayerNT* processInstance = nullptr;

const OptionalFunctions& Addresses() {
  const OptionalFunctions* substitute = substituteAddresses.load(std::memory_order_acquire);
  return substitute ? *substitute : Optional();
}

// Calls an optional function, or reports ERROR_PROC_NOT_FOUND with a zero result (FALSE, 0,
// null) when the function is absent, rather than jumping through a null address.
template <typename Result, typename... Parameters>
struct OptionalCall {
  Result (*function)(Parameters...);

  Result operator()(Parameters... arguments) const {
    if (function) return function(arguments...);
    ::SetLastError(ERROR_PROC_NOT_FOUND);
    return Result();
  }
};

template <typename Result, typename... Parameters>
OptionalCall<Result, Parameters...> Call(Result (*function)(Parameters...)) {
  return {function};
}

}  // namespace

LayerNT::~LayerNT() = default;

#define HOLLIN_DEFINE_LAYER_NT_SLOT(binding, name, result, parameters, arguments)                  \
  HOLLIN_DEFINE_LAYER_NT_##binding(name, result, parameters, arguments)
#define HOLLIN_DEFINE_LAYER_NT_IMPORTED(name, result, parameters, arguments)                       \
  result LayerNT::name parameters { return ::name arguments; }
#define HOLLIN_DEFINE_LAYER_NT_OPTIONAL(name, result, parameters, arguments)                       \
  result LayerNT::name parameters { return Call(Addresses().name) arguments; }
#define HOLLIN_DEFINE_LAYER_NT_FALLBACK(name, result, parameters, arguments)
HOLLIN_LAYER_NT_SLOTS(HOLLIN_DEFINE_LAYER_NT_SLOT)
#undef HOLLIN_DEFINE_LAYER_NT_FALLBACK
#undef HOLLIN_DEFINE_LAYER_NT_OPTIONAL
#undef HOLLIN_DEFINE_LAYER_NT_IMPORTED
#undef HOLLIN_DEFINE_LAYER_NT_SLOT

// Without RegDeleteKeyExW there are no views to choose from: the plain delete goes through the
// table, so a replaced RegDeleteKeyW is honoured.
LSTATUS LayerNT::RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM desired, DWORD reserved) {
  if (auto resolved = Addresses().RegDeleteKeyExW) return resolved(key, subKey, desired, reserved);
  return RegDeleteKeyW(key, subKey);
}

// A system without file-system redirection has nothing to switch off: report FALSE and leave
// the output alone.
BOOL LayerNT::Wow64DisableWow64FsRedirection(PVOID* oldValue) {
  if (auto resolved = Addresses().Wow64DisableWow64FsRedirection) return resolved(oldValue);
  return FALSE;
}

BOOL LayerNT::Wow64RevertWow64FsRedirection(PVOID oldValue) {
  if (auto resolved = Addresses().Wow64RevertWow64FsRedirection) return resolved(oldValue);
  return FALSE;
}

// Where the native view is missing, the process's own view is the native one.
void LayerNT::GetNativeSystemInfo(LPSYSTEM_INFO systemInfo) {
  if (auto resolved = Addresses().GetNativeSystemInfo) return resolved(systemInfo);
  ::GetSystemInfo(systemInfo);
}

bool CreateLayerNT() {
  if (processInstance) return true;  // never replaced while in use
  processInstance = new (std::nothrow) LayerNT();
  return processInstance != nullptr;
}

void ReleaseLayerNT() {
  delete processInstance;
  processInstance = nullptr;
}

LayerNT* LayerNTInstance() { return processInstance; }

LayerNT* ExchangeLayerNT(LayerNT* replacement) {
  LayerNT* previous = processInstance;
  processInstance = replacement;
  return previous;
}

void UseOptionalFunctionsForLayerNT(const OptionalFunctions* functions) {
  substituteAddresses.store(functions, std::memory_order_release);
}

}  // namespace Windows
