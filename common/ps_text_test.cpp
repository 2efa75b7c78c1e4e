/*
 * Checks both escapes against literal expected strings, covering empty text, control bytes,
 * backslashes and bytes above 0x7F.
 */
#include "common/ps_text.h"

#include <gtest/gtest.h>

TEST(PsText, LabelEscape) {
  EXPECT_EQ(escape_ps_label("a (b)"), "a \\(b\\)");
  EXPECT_EQ(escape_ps_label("C:\\DATA\\X.VEC"), "C:\\\\DATA\\\\X.VEC");
  // Bytes above 0x7F pass unchanged, whether they form a UTF-8 character (C3 A9) or stand alone
  // (E9).
  EXPECT_EQ(escape_ps_label("\xC3\xA9t\xE9"), "\xC3\xA9t\xE9");
  EXPECT_EQ(escape_ps_label(""), "");
}

TEST(PsText, CommentTextCannotBreakTheLine) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"a\nb\r\tc", "a\\012b\\015\\011c"}, {"del\x7F.vec", "del\\177.vec"},
      {"\x1B[2J\x01", "\\033[2J\\001"},    {"C:\\x (1).vec", "C:\\x (1).vec"},
      {"caf\xC3\xA9 ~", "caf\xC3\xA9 ~"},
  };
  for (const auto& c : cases) EXPECT_EQ(ps_comment_text(c.text), c.shown) << c.text;
}

TEST(PsText, LabelEscapeAppendsAfterWhatIsThere) {
  std::string out = "(";
  append_ps_label(out, "x\\y)");
  EXPECT_EQ(out, "(x\\\\y\\)");
}
