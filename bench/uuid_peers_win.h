#pragma once
// Windows: RPC's UuidCreate and UuidToStringA, the Windows peer of GenerateUuid and FormatUuid.

#include "core/win32_win.h"

#include <rpc.h>

#include <string>

namespace peer {

struct SystemUuid {
  using Value = UUID;
  static void Generate(Value& value) { UuidCreate(&value); }
  static std::string Format(const Value& value) {
    RPC_CSTR text = nullptr;
    UuidToStringA(const_cast<Value*>(&value), &text);  // the declaration lacks const
    std::string result(reinterpret_cast<const char*>(text));
    RpcStringFreeA(&text);
    return result;
  }
};

}  // namespace peer
