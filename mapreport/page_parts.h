// The page's own text (page_parts.cpp): the head up to the title, the rest up to the data, and
// the end after the data, which holds the script.
#pragma once

extern const char page_head[];
extern const char page_middle[];
extern const char page_tail[];
