// Texts placed in PostScript files.
//   escape_ps_label     a backslash before every '(', ')' and '\\', for a PostScript string
//   append_ps_label     the same escape appended to out, which keeps its storage between calls
//   ps_comment_text     a text for a %% comment line: control characters (a line break among
//                       them) written as \ooo octal escapes, so they cannot start a new line
#pragma once

#include <string>

std::string escape_ps_label(const char* label);
void append_ps_label(std::string& out, const char* label);
std::string ps_comment_text(const char* text);
