// Windows: trace-host: a host of hollin.dll that knows only its public header. It loads the
// library, registers for the trace callbacks, installs a handler that prints every event, and runs
// a script of trace calls from one or more threads, or without a script a demonstration.
// `trace-host --help` tells how; options.cpp holds that text and the exit codes.

#include <exception>
#include <string>
#include <vector>

#include "console_win.h"
#include "demo.h"
#include "event_text.h"
#include "hollin/host.h"
#include "hollin_library_win.h"
#include "options.h"
#include "script.h"
#include "script_run.h"
#include "utf.h"
#include "windows_api_win.h"

namespace {

bool jsonOutput = false;
TraceHost::TraceCallbacks callbacks;

// Runs with the library's lock held, so two threads never print at the same time.
void PrintEvent(EventManagement::Event* event) {
  const auto& jobEvent = *static_cast<JobManagement::JobMessageEvent*>(event);
  const unsigned long thread = GetCurrentThreadId();
  TraceHost::WriteOutput(jsonOutput ? TraceHost::JsonLine(jobEvent, thread)
                                    : TraceHost::HumanReadable(jobEvent, thread));
}

// In the demonstration only; beside JSON lines it goes to standard error, so that standard
// output stays one event per line.
void Narrate(const std::string& text) {
  (jsonOutput ? TraceHost::WriteError : TraceHost::WriteOutput)("== " + text + "\n");
}

std::intptr_t KeepCallbacks(Hollin::MessageTrace message, Hollin::FormattedTrace formatted,
                            Hollin::ErrorTrace error, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                            Hollin::HostArgument) {
  callbacks = {message, formatted, error};
  return 0;
}

std::intptr_t ForgetCallbacks(Hollin::MessageTrace, Hollin::HostArgument, Hollin::HostArgument,
                              Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument,
                              Hollin::HostArgument, Hollin::HostArgument, Hollin::HostArgument) {
  callbacks = {};
  return 0;
}

int Fail(int exitCode, const std::string& problem) {
  TraceHost::WriteError("trace-host: " + problem + "\n");
  return exitCode;
}

// What an exception that left a trace call says about itself.
std::string Described(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Common::Error& error) {
    return "error " + std::to_string(error.code()) + ": " + TraceHost::ToUtf8(error.Message());
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

// Registered, with the handler installed for a script (the demonstration installs its own);
// unregistered again whatever happens.
int Run(const TraceHost::Options& options, const std::vector<TraceHost::ScriptCall>& script,
        TraceHost::HollinLibrary& library) {
  library.registerTraces(&KeepCallbacks, 0, 0, 0, 0, 0, 0, 0, 0);
  std::exception_ptr failure;
  try {
    if (options.script.empty()) {
      Narrate("loaded " + library.path() + " and registered");
      TraceHost::RunDemo(callbacks, library.setEventHandler, &PrintEvent, &Narrate);
    } else {
      library.setEventHandler(&PrintEvent);
      TraceHost::RunScript(script, callbacks, options.threads, options.repeat);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  library.setEventHandler(nullptr);
  library.unregisterTraces(&ForgetCallbacks, 0, 0, 0, 0, 0, 0, 0, 0);
  if (failure)
    return Fail(TraceHost::kExitTraceFailed, "a trace call failed: " + Described(failure));
  return TraceHost::kExitSuccess;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(TraceHost::ToUtf8(argv[i]));
  TraceHost::Options options;
  std::string problem;
  if (!TraceHost::ParseOptions(arguments, options, problem))
    return Fail(TraceHost::kExitUsage, problem);
  if (options.action == TraceHost::Options::Action::Help) {
    TraceHost::WriteOutput(TraceHost::HelpText());
    return TraceHost::kExitSuccess;
  }
  if (options.action == TraceHost::Options::Action::Version) {
    TraceHost::WriteOutput("trace-host " HOLLIN_VERSION_STRING "\n");
    return TraceHost::kExitSuccess;
  }
  jsonOutput = options.json;

  std::vector<TraceHost::ScriptCall> script;
  if (!options.script.empty()) {
    const std::string name = options.script == "-" ? "standard input" : options.script;
    std::string bytes;
    std::uint32_t error = 0;
    if (!TraceHost::ReadAll(options.script, bytes, error)) {
      return Fail(TraceHost::kExitBadScript,
                  "cannot read " + name + ": " + TraceHost::WindowsErrorText(error));
    }
    TraceHost::ScriptProblem bad;
    if (!TraceHost::ParseScript(bytes, script, bad)) {
      return Fail(TraceHost::kExitBadScript,
                  name + ":" + std::to_string(bad.line) + ": " + bad.reason);
    }
  }

  TraceHost::HollinLibrary library;
  switch (library.Load(options.library, problem)) {
    case TraceHost::HollinLibrary::Status::CannotLoad:
      return Fail(TraceHost::kExitCannotLoad, problem);
    case TraceHost::HollinLibrary::Status::MissingExport:
      return Fail(TraceHost::kExitMissingExport, problem);
    case TraceHost::HollinLibrary::Status::Loaded: break;
  }
  const int exitCode = Run(options, script, library);
  library.Unload();
  if (options.script.empty()) Narrate("unregistered and unloaded");
  return exitCode;
}
