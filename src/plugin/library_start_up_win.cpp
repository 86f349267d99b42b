// The start-up order of hollin.dll, run from DllMain on the loader's thread.

#include "identifiers/random.h"
#include "catalog_loader/catalog_start_up.h"
#include "errors/long_error_text.h"
#include "components/component_registration.h"
#include "platform/layer_nt.h"
#include "platform/optional_functions.h"
#include "resources/resource_files.h"
#include "resources/resource_strings.h"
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
    // The resource library's data file context and its string loader, both made on first use
    // by the registration below; given back after it, the data file last, since the loader
    // reads it.
    {nullptr, &Resources::ReleaseResourceDataFile},
    {nullptr, &Resources::ReleaseResourceStrings},
    // The delay-load controller and the component libraries of the directories; reading the
    // directories' key paths binds the resource library. No resource library: the load fails.
    {&Windows::RegisterComponents, &Windows::ReleaseComponents},
    // The message catalog from the archive; a damaged or missing one fails the load.
    {&Common::StartMessageCatalog, &Common::StopMessageCatalog},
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
