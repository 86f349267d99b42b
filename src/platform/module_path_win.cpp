// Windows: full paths of loaded modules through GetModuleFileNameW, grown until the path fits.

#include "platform/module_path_win.h"

#include <atomic>
#include <vector>

namespace Common {
namespace {

std::atomic<HMODULE> ownModule{nullptr};

// Paths of the system's own loader never exceed 32767 characters plus the terminator.
constexpr DWORD kLongestModulePath = 32768;

}  // namespace

WideString ModuleFileName(HMODULE module) {
  std::vector<WideChar> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameW(module, buffer.data(), size);
    // A name that fills the whole buffer may have been cut (and is then not NUL-terminated).
    if (length < size || size >= kLongestModulePath) return WideString(buffer.data(), length);
    buffer.resize(std::size_t{size} * 2);
  }
}

void SetOwnModuleHandle(HMODULE module) { ownModule.store(module, std::memory_order_release); }

HMODULE OwnModuleHandle() { return ownModule.load(std::memory_order_acquire); }

WideString GetOwnModulePath() { return ModuleFileName(OwnModuleHandle()); }

}  // namespace Common
