// Windows: the start-up order of hollin.dll, run from DllMain on the loader's thread.

#include <exception>

#include "catalog_loader/catalog_start_up.h"
#include "components/component_registration_win.h"
#include "core/win32_win.h"
#include "errors/long_error_text.h"
#include "identifiers/random.h"
#include "platform/layer_nt_win.h"
#include "platform/module_path_win.h"
#include "platform/optional_functions_win.h"
#include "plugin/process_delivery.h"
#include "plugin/start_up.h"
#include "resource_binding/bound_files_win.h"
#include "resource_binding/bound_strings_win.h"

namespace Plugin {
namespace {

// Without memory for it the table stays null and the load goes on; registry reads then fail
// as out of memory.
void CreateWindowsLayer() { Windows::CreateLayerNT(); }

const StartUpStep kSteps[] = {
    // Optional Windows functions, looked up in modules already loaded; null where absent.
    {&Windows::ResolveOptionalFunctions, nullptr, "optional functions"},
    // The table through which the library reaches Windows.
    {&CreateWindowsLayer, &Windows::ReleaseLayerNT, "Windows layer"},
    // The resource library's data file context and its string loader, both made on first use
    // by the registration below; given back after it, the data file last, since the loader
    // reads it.
    {nullptr, &Resources::ReleaseResourceDataFile, "resource data file"},
    {nullptr, &Resources::ReleaseResourceStrings, "resource strings"},
    // The delay-load controller and the component libraries of the directories; reading the
    // directories' key paths binds the resource library. No resource library: the load fails.
    {&Windows::RegisterComponents, &Windows::ReleaseComponents, "component registration"},
    // The message catalog from the archive; a damaged or missing one fails the load.
    {&Common::StartMessageCatalog, &Common::StopMessageCatalog, "message catalog"},
    // The cryptographic provider of the identifiers, acquired by the first trace.
    {nullptr, &Common::ReleaseRandomSource, "random source"},
    // The plug-in lock, the pending queue and the traces' spare buffers, empty; at unload the
    // buffers' storage, kept from trace to trace, is freed after the queue.
    {&StartProcessDelivery, &StopProcessDelivery, "event delivery"},
    // The separator line of the long error text.
    {&Common::MakeSeparatorLine, &Common::ReleaseSeparatorLine, "separator line"},
};

// The failure being handled, as text: an error's long text on one line.
Common::WideString FailureText() {
  Common::WideString text;
  try {
    throw;
  } catch (const Common::Error& error) {
    text = Common::OneLineErrorText(error);
  } catch (const std::exception& failure) {
    Common::AppendLatin1(text, failure.what());
  } catch (...) {
    Common::AppendLatin1(text, "an exception of unknown type");
  }
  return text;
}

// A failed load tells the host only 1114 (or, linked, that the process cannot start): this line
// says which module, which step and why, to DebugView, a debugger or Wine's warn+seh channel.
void ReportFailedStep(const StartUpStep& step) noexcept {
  try {
    Common::WideString line;
    Common::AppendLatin1(line, "hollin: start-up of ");
    line += Common::GetOwnModulePath();
    Common::AppendLatin1(line, " failed at step \"");
    Common::AppendLatin1(line, step.name);
    Common::AppendLatin1(line, "\": ");
    line += FailureText();
    ::OutputDebugStringW(line.c_str());
  } catch (...) {
    // Without memory for the line the load fails all the same.
  }
}

StartUpSequence librarySequence(kSteps, sizeof kSteps / sizeof kSteps[0], &ReportFailedStep);

}  // namespace

bool StartUp() noexcept { return librarySequence.Start(); }
void ShutDown() noexcept { librarySequence.Stop(); }

}  // namespace Plugin
