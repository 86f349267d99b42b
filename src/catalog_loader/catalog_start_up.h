#pragma once
// The catalog's step of the library's start-up: hollin.msg into the catalog table, and out again
// when the library is unloaded.

namespace Common {

// Loads the catalog through catalogFileOpener, once per load of the library. Throws
// Common::Error when it cannot be loaded, so that the library's load fails; the table then stays
// all null and nothing needs undoing.
void StartMessageCatalog();

// Empties the table and the catalog range and frees the text block, so that a later
// StartMessageCatalog loads anew. No error made with a catalog text may outlive it.
void StopMessageCatalog() noexcept;

}  // namespace Common
