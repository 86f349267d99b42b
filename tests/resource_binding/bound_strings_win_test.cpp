// Windows: the product strings through each resource library variant.

#include "resource_binding/bound_strings_win.h"

#include <gtest/gtest.h>

#include <string>

#include "resource_binding/bound_files_win.h"
#include "resource_binding/resource_test_support_win.h"

namespace ResourcesTest {
namespace {

// Looks up product strings through bindings that are built on first use, and checks what the
// loader is given, what a failed lookup yields and how a release or failure affects the next one.
// A lookup obtains the data file context, creates the loader over it and then asks for the name.
// The bindings outlast a lookup, so a test that switches libraries releases them first, the
// strings before the data file.
class ResourceStrings : public ResourceTest {};

TEST_F(ResourceStrings, TheLoaderReadsTheOwnModulesDocumentThroughTheDataFile) {
  RegisterLibrary(VariantPath(L"registered"));
  const OwnModule own(L"alone");
  const LibraryLog log(L"registered");

  // These names make the library report what it was created with, so the lookups show the
  // arguments of the loader.
  EXPECT_EQ(Resources::GetResourceString("library-name"), L"registered");
  EXPECT_EQ(Resources::GetResourceString("module-path"), own.Path());
  EXPECT_EQ(Resources::GetResourceString("document"), L"resource.xml");
  EXPECT_EQ(Resources::GetResourceString("data-file"), L"context");
  // Built once, by the first lookup; the common strings are bound but never asked.
  EXPECT_EQ(log.Calls(), L"InitResourceDataFileApi CreateResourceLoaderApi");
}

TEST_F(ResourceStrings, ANameTheDocumentLacksIsNullOrEmpty) {
  RegisterLibrary(VariantPath(L"registered"));
  const OwnModule own(L"alone");
  // The two lookups differ only in how they report a missing name: null here, an empty string
  // below.
  EXPECT_EQ(Resources::FindResourceString("no-such-string"), nullptr);
  EXPECT_EQ(Resources::GetResourceString("no-such-string"), L"");
}

TEST_F(ResourceStrings, WithoutAUsableLoaderEveryLookupIsNull) {
  const wchar_t* const variants[] = {L"only-string", L"rejecting"};
  for (const wchar_t* variant : variants) {
    SCOPED_TRACE(std::string(variant, variant + std::wcslen(variant)));
    RegisterLibrary(VariantPath(variant));
    const OwnModule own(L"alone");
    // The second round shows that a repeated lookup neither raises nor changes its answer.
    for (int lookup = 0; lookup < 2; ++lookup) {
      EXPECT_EQ(Resources::FindResourceString("library-name"), nullptr);
      EXPECT_EQ(Resources::GetResourceString("library-name"), L"");
    }
    // Without this the next variant would meet the bindings of the one before.
    ReleaseBindings();
  }
}

TEST_F(ResourceStrings, AFailedFirstLookupLeavesNoBindingAndTheNextOneLoadsAgain) {
  const OwnModule own(L"alone");
  // Both names must raise. Had the first failure left a binding behind, the second lookup would
  // not report the load error again.
  for (const char* name : {"library-name", "document"}) {
    const Common::Error error = RaisedBy([&] { Resources::FindResourceString(name); });
    EXPECT_EQ(error.code(), 0x00000001u);
    EXPECT_EQ(WideParameter(error, "token"), L"resource.dll");
  }
  RegisterLibrary(VariantPath(L"registered"));
  EXPECT_EQ(BoundLibraryName(), L"registered");
}

TEST_F(ResourceStrings, ReleaseFreesTheLoaderBeforeTheDataFileAndThenUnloadsTheLibrary) {
  RegisterLibrary(VariantPath(L"registered"));
  const OwnModule own(L"alone");
  {
    const LibraryLog log(L"registered");
    EXPECT_EQ(BoundLibraryName(), L"registered");
    // Removes the calls that built the binding, so only those of the release are compared.
    log.Clear();
    Resources::ReleaseResourceStrings();
    Resources::ReleaseResourceDataFile();
    EXPECT_EQ(log.Calls(), L"FreeResourceLoaderApi CloseResourceDataFileApi(context)");
  }
  // GetModuleHandleW neither loads a module nor adds a reference, so null means the library has
  // left the process.
  EXPECT_EQ(::GetModuleHandleW(VariantPath(L"registered").c_str()), nullptr);

  // Released, the binding is built anew by the next lookup: here over another library.
  RegisterLibrary(VariantPath(L"without-read"));
  EXPECT_EQ(BoundLibraryName(), L"without-read");
}

TEST_F(ResourceStrings, TheDataFileContextIsMadeOnceAndKept) {
  RegisterLibrary(VariantPath(L"registered"));
  const OwnModule own(L"alone");
  const LibraryLog log(L"registered");
  const ResourceLibraryApi::DataFileHandle first = Resources::GetResourceDataFile();
  EXPECT_NE(first, nullptr);
  // The same handle and a single logged call together show that the second request did not create
  // another context.
  EXPECT_EQ(Resources::GetResourceDataFile(), first);
  EXPECT_EQ(log.Calls(), L"InitResourceDataFileApi");
}

TEST_F(ResourceStrings, TheDataFileContextOfAMissingLibraryIsAskedForAgain) {
  const OwnModule own(L"alone");
  const Common::Error error = RaisedBy([] { Resources::GetResourceDataFile(); });
  EXPECT_EQ(error.code(), 0x00000001u);
  // The failed request stored nothing, so registering the library is enough for the next one to
  // succeed.
  RegisterLibrary(VariantPath(L"registered"));
  EXPECT_NE(Resources::GetResourceDataFile(), nullptr);
}

}  // namespace
}  // namespace ResourcesTest
