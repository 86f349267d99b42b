#include "script_run.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "host_error.h"

namespace TraceHost {
namespace {

void RunCall(const ScriptCall& call, const TraceCallbacks& callbacks) {
  switch (call.kind) {
    case ScriptCall::Kind::Message:
      callbacks.message(call.level, call.module, call.code, call.text.c_str());
      break;
    case ScriptCall::Kind::Formatted: {
      std::vector<Hollin::TraceParameter> records;
      for (const ScriptParameter& parameter : call.parameters)
        records.push_back(parameter.Record());
      const Hollin::TraceParameter* first = call.nullParameters ? nullptr : records.data();
      callbacks.formatted(call.level, call.module, call.code, call.text.c_str(), first, call.count);
      break;
    }
    case ScriptCall::Kind::Error: {
      const Common::Error error = MakeHostError(call.errorChain);
      callbacks.error(call.level, &error);
      break;
    }
  }
}

}  // namespace

void RunScript(const std::vector<ScriptCall>& calls, const TraceCallbacks& callbacks,
               std::uint32_t threads, std::uint32_t repeat) {
  std::atomic<bool> go{false};
  std::mutex failureLock;
  std::exception_ptr failure;
  auto work = [&] {
    while (!go) std::this_thread::yield();  // start together, so that the threads' calls interleave
    try {
      for (std::uint32_t round = 0; round < repeat; ++round) {
        for (const ScriptCall& call : calls) RunCall(call, callbacks);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  try {
    for (std::uint32_t i = 0; i < threads; ++i) workers.emplace_back(work);
  } catch (...) {  // a thread that cannot be started: those already running still finish
    const std::lock_guard<std::mutex> hold(failureLock);
    failure = std::current_exception();
  }
  go = true;
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace TraceHost
