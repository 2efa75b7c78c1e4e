#include "common/ps_text.h"

#include <gtest/gtest.h>

TEST(PsText, LabelEscape) {
  EXPECT_EQ(escape_ps_label("a (b)"), "a \\(b\\)");
  EXPECT_EQ(escape_ps_label("C:\\DATA\\X.VEC"), "C:\\\\DATA\\\\X.VEC");
  EXPECT_EQ(escape_ps_label("\xC3\xA9t\xE9"), "\xC3\xA9t\xE9");
  EXPECT_EQ(escape_ps_label(""), "");
}

TEST(PsText, CommentTextCannotBreakTheLine) {
  EXPECT_EQ(ps_comment_text("a\nb\r\tc"), "a\\012b\\015\\011c");
  EXPECT_EQ(ps_comment_text("C:\\x (1).vec"), "C:\\x (1).vec");
}

TEST(PsText, LabelEscapeAppendsAfterWhatIsThere) {
  std::string out = "(";
  append_ps_label(out, "x\\y)");
  EXPECT_EQ(out, "(x\\\\y\\)");
}
