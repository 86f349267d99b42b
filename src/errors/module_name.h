#pragma once
// The name every error of this library answers for "$module".

namespace Common {

constexpr const char kModuleParameter[] = "$module";
constexpr const char kModuleName[] = "hollin_vsa64_3223";

}  // namespace Common
