# Run by CPack on the staged tree of a package before it packs it. For the Debian package it
# finishes the tree as Debian ships its tools: the copyright file and changelog.Debian.gz in the
# documentation folder, which holds the licence in place of LICENSE, every man page compressed,
# lintian's overrides, and Debian's permissions. Other generators, the source archive among
# them, get their tree as it is.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

# gzip -9n: the smallest file, without the name and time stamp that make two builds differ.
function(compress source target)
  execute_process(COMMAND gzip -9n --stdout "${source}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
endfunction()

# A file copied in place, its folder made where it is missing.
function(place source target)
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${source}" "${target}")
endfunction()

# dpkg removes the package: the list of an install's files, for scripts/uninstall, stays out.
file(REMOVE "${doc}/installed-files")
place("${CPACK_VECTOR_TOOLS_COPYRIGHT}" "${doc}/copyright")
place("${CPACK_VECTOR_TOOLS_DEBIAN}/lintian-overrides"
      "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")
file(REMOVE "${doc}/LICENSE")
compress("${CPACK_VECTOR_TOOLS_DEBIAN}/changelog" "${doc}/changelog.Debian.gz")

file(GLOB pages "${root}/share/man/man[1-9]/*.[1-9]")
foreach(page IN LISTS pages)
  compress("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()

# The permissions Debian gives, whatever the umask of the user who makes the package: folders
# and programs rwxr-xr-x, every other file rw-r--r--.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
foreach(entry IN LISTS entries ITEMS "${root}")
  string(FIND "${entry}" "${root}/bin/" in_bin)
  if(IS_DIRECTORY "${entry}" OR in_bin EQUAL 0)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
