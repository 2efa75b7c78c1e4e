// The page's own text, from page.html, page.css and page.js (built into page_parts.cpp): the
// head up to the title, the rest up to the data, and the end after the data.
#pragma once

extern const char page_head[];
extern const char page_middle[];
extern const char page_tail[];
