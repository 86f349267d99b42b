/*
 * Runs Common::TrimSystemMessage over a table of texts and compares each result with the expected
 * one. The rows fix the order of the steps: every CR goes first, then one trailing LF, then one
 * final full stop, and that last step only when no LF is left in the text.
 */
#include "errors/system_error_text.h"

#include <gtest/gtest.h>

namespace {

using Common::WideString;

struct TrimCase {
  const char* what;
  WideString text;
  WideString trimmed;
};

TEST(TrimSystemMessage, FollowsTheTableRules) {
  // "Line.\r\n\r\n" shows the order: without its CRs it is "Line.\n\n", losing one LF gives
  // "Line.\n", and the LF still there keeps the full stop. In "End.\n\r" the LF counts as trailing
  // only because the CR after it has already gone.
  const TrimCase cases[] = {
      {"empty", HOLLIN_WIDE(""), HOLLIN_WIDE("")},
      {"table entry: CR LF and full stop go", HOLLIN_WIDE("Access denied.\r\n"),
       HOLLIN_WIDE("Access denied")},
      {"LF alone", HOLLIN_WIDE("Access denied.\n"), HOLLIN_WIDE("Access denied")},
      {"no line break", HOLLIN_WIDE("Access denied."), HOLLIN_WIDE("Access denied")},
      {"no full stop", HOLLIN_WIDE("Unspecified error\r\n"), HOLLIN_WIDE("Unspecified error")},
      {"CR in the middle", HOLLIN_WIDE("Mid\rdle.\r\n"), HOLLIN_WIDE("Middle")},
      {"CR only at the end", HOLLIN_WIDE("End.\r"), HOLLIN_WIDE("End")},
      {"CR after the LF", HOLLIN_WIDE("End.\n\r"), HOLLIN_WIDE("End")},
      {"only one full stop", HOLLIN_WIDE("Dots..\r\n"), HOLLIN_WIDE("Dots.")},
      {"full stop alone", HOLLIN_WIDE(".\r\n"), HOLLIN_WIDE("")},
      {"line breaks alone", HOLLIN_WIDE("\r\r\n"), HOLLIN_WIDE("")},
      {"several lines keep the full stop",
       HOLLIN_WIDE("{EXCEPTION}\r\nGuard Page Exception\r\nA page was accessed.\r\n"),
       HOLLIN_WIDE("{EXCEPTION}\nGuard Page Exception\nA page was accessed.")},
      {"several lines without CR", HOLLIN_WIDE("a\nb."), HOLLIN_WIDE("a\nb.")},
      {"only one trailing LF goes", HOLLIN_WIDE("Line.\r\n\r\n"), HOLLIN_WIDE("Line.\n")},
      {"LF before the full stop", HOLLIN_WIDE("Text\n."), HOLLIN_WIDE("Text\n.")},
      {"full stop not at the end", HOLLIN_WIDE("a.b\r\n"), HOLLIN_WIDE("a.b")},
      {"other characters kept",
       HOLLIN_WIDE("\u041E\u0442\u043A\u0430\u0437\u0430\u043D\u043E \u0432 \u0434\u043E\u0441"
                   "\u0442\u0443\u043F\u0435.\r\n"),
       HOLLIN_WIDE("\u041E\u0442\u043A\u0430\u0437\u0430\u043D\u043E \u0432 \u0434\u043E\u0441"
                   "\u0442\u0443\u043F\u0435")},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The trim edits its argument in place and the cases are const, so each run works on a copy.
    WideString text = c.text;
    Common::TrimSystemMessage(text);
    EXPECT_EQ(text, c.trimmed);
  }
}

}  // namespace
