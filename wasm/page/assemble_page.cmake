# Makes the one self-contained page: the template with the page's script and, as the source of
# its worker, the module (its WebAssembly inside, as base64) followed by the worker's script.
#   cmake -DTEMPLATE=... -DPAGE_SCRIPT=... -DMODULE=... -DWORKER_SCRIPT=... -DOUTPUT=... -P this
cmake_minimum_required(VERSION 3.25)
file(READ "${TEMPLATE}" page)
file(READ "${PAGE_SCRIPT}" script)
file(READ "${MODULE}" module)
file(READ "${WORKER_SCRIPT}" worker)
set(source "${module}\n${worker}")
# Inside a script element the text ends at the first "</script"; "<!--" changes how it is read.
string(TOLOWER "${source}${script}" lowered)
foreach(marker "</script" "<!--")
  string(FIND "${lowered}" "${marker}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The page's scripts hold \"${marker}\", which would end their element")
  endif()
endforeach()
string(REPLACE "@WORKER_SOURCE@" "${source}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
