# Writes OUTPUT, a C++ source that holds the page: HTML with the style and the script put in
# place, cut at the title and at the data.
file(READ ${HTML} html)
file(READ ${CSS} css)
file(READ ${JS} js)
string(REPLACE "@STYLE@" "${css}" html "${html}")
string(REPLACE "@SCRIPT@" "${js}" html "${html}")
string(FIND "${html}" "@TITLE@" title_at)
string(FIND "${html}" "@DATA@" data_at)
if(title_at LESS 0 OR data_at LESS title_at)
  message(FATAL_ERROR "${HTML} needs @TITLE@ before @DATA@")
endif()
string(SUBSTRING "${html}" 0 ${title_at} head)
math(EXPR middle_at "${title_at} + 7")
math(EXPR middle_length "${data_at} - ${middle_at}")
string(SUBSTRING "${html}" ${middle_at} ${middle_length} middle)
math(EXPR tail_at "${data_at} + 6")
string(SUBSTRING "${html}" ${tail_at} -1 tail)
file(WRITE ${OUTPUT} "#include \"mapreport/page_parts.h\"\n\n"
     "const char page_head[] = R\"page(${head})page\";\n"
     "const char page_middle[] = R\"page(${middle})page\";\n"
     "const char page_tail[] = R\"page(${tail})page\";\n")
