#pragma once
// The catalog texts that the long error text shows, as the message catalog holds them: the
// expectations of the tests, and what the unit tests put into the catalog table themselves,
// where no catalog is loaded.

#include "core/text.h"

namespace TestSupport {

struct CatalogCaption {
  unsigned index;
  const Common::WideChar* text;
};

constexpr CatalogCaption kCodeCaption = {
    342, HOLLIN_WIDE("\u041A\u043E\u0434 \u043E\u0448\u0438\u0431\u043A\u0438: ")};
constexpr CatalogCaption kDetailsHeading = {
    343, HOLLIN_WIDE("\u0414\u043E\u043F\u043E\u043B\u043D\u0438\u0442\u0435\u043B\u044C\u043D"
                     "\u044B\u0435 \u0441\u0432\u0435\u0434\u0435\u043D\u0438\u044F: ")};
constexpr CatalogCaption kParametersCaption = {344, HOLLIN_WIDE("\u041F\u043E\u043B\u044F: ")};
constexpr CatalogCaption kLineInfoCaption = {345, HOLLIN_WIDE("LineInfo: ")};
constexpr CatalogCaption kMessageCaption = {
    346, HOLLIN_WIDE("\u0421\u043E\u043E\u0431\u0449\u0435\u043D\u0438\u0435: ")};
constexpr CatalogCaption kModuleCaption = {347,
                                           HOLLIN_WIDE("\u041C\u043E\u0434\u0443\u043B\u044C: ")};
constexpr CatalogCaption kLibraryNotLoaded = {
    202, HOLLIN_WIDE("\u041D\u0435 \u0443\u0434\u0430\u0435\u0442\u0441\u044F "
                     "\u0437\u0430\u0433\u0440\u0443\u0437\u0438\u0442\u044C "
                     "\u0434\u0438\u043D\u0430\u043C\u0438\u0447\u0435\u0441\u043A\u0443\u044E "
                     "\u0431\u0438\u0431\u043B\u0438\u043E\u0442\u0435\u043A\u0443.")};

constexpr CatalogCaption kLongTextCatalog[] = {
    kCodeCaption,    kDetailsHeading, kParametersCaption, kLineInfoCaption,
    kMessageCaption, kModuleCaption,  kLibraryNotLoaded};

}  // namespace TestSupport
