// The start-up order of hollin.dll, run from DllMain on the loader's thread.

#include "core/random.h"
#include "errors/long_error_text.h"
#include "platform/layer_nt.h"
#include "platform/optional_functions.h"
#include "plugin/process_delivery.h"
#include "plugin/start_up.h"

namespace Plugin {
namespace {

// Without memory for it the table stays null and the load goes on; registry reads then fail
// as out of memory.
void CreateWindowsLayer() { Windows::CreateLayerNT(); }

const StartUpStep kSteps[] = {
    // Optional Windows functions, looked up in modules already loaded; null where absent.
    {&Windows::ResolveOptionalFunctions, nullptr},
    // The table through which the library reaches Windows.
    {&CreateWindowsLayer, &Windows::ReleaseLayerNT},
    // The cryptographic provider of the identifiers, acquired by the first trace.
    {nullptr, &Common::ReleaseRandomSource},
    // The plug-in lock and the pending queue, empty.
    {&StartProcessDelivery, &StopProcessDelivery},
    // The separator line of the long error text.
    {&Common::MakeSeparatorLine, &Common::ReleaseSeparatorLine},
};

StartUpSequence librarySequence(kSteps, sizeof kSteps / sizeof kSteps[0]);

}  // namespace

bool StartUp() noexcept { return librarySequence.Start(); }
void ShutDown() noexcept { librarySequence.Stop(); }

}  // namespace Plugin
