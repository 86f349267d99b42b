#pragma once
// The three trace callbacks handed to the host's registrar. Each turns one call into one job
// message event, built on the caller's thread outside any lock, in buffers whose storage is kept
// from trace to trace (plugin/trace_buffers.h), then delivered. Nothing is caught: allocation
// failures and the handler's exceptions reach the caller.

#include <cstdint>

#include "core/text.h"
#include "hollin/trace.h"

namespace Plugin {

void MessageTrace(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                  const Common::WideChar* text);
void FormattedTrace(std::uint32_t level, std::uint32_t module, std::uint32_t code,
                    const Common::WideChar* text, const Hollin::TraceParameter* parameters,
                    std::int32_t count);
void ErrorTrace(std::uint32_t level, const Common::Error* error);

}  // namespace Plugin
