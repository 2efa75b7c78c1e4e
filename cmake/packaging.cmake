# The Debian package and the source archive, both made by CPack in a build folder:
#   cpack -G DEB                               vector-tools_VERSION-1_ARCH.deb of what
#                                              `cmake --install` puts in place, below /usr, as
#                                              Debian ships its tools (cmake/debian_tree.cmake)
#   cpack --config CPackSourceConfig.cmake     vector-tools-VERSION.tar.gz of the source folder
#                                              without build folders and editor files
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vector-tools)
set(CPACK_PACKAGE_VENDOR "Vector tools developers")
# Until the project has a mailbox of its own, an address in a domain reserved for examples.
set(CPACK_PACKAGE_CONTACT "Vector tools developers <vector-tools@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Written out as given, so that the regular expressions below keep their backslashes.
set(CPACK_VERBATIM_VARIABLES TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "self-organising maps, merge clustering and charts of labelled vectors")
# Lines of the long description, kept within the width that package tools show; it names every
# program (the package test checks that).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Command-line programs for a plain-text file of labelled numeric vectors:"
  "mapgen trains a growing self-organising map and writes it with a minimal"
  "spanning tree and a PostScript drawing; mapview shows a trained map;"
  "clusterview draws the tree of a single-linkage merge clustering; vecview"
  "shows the vectors as rows of coloured cells or shade characters; vecps"
  "charts them on a PostScript page; csv2vec turns a table in CSV into a"
  "vector file; mapreport writes a trained map, the merge tree and the values"
  "of its vectors as one HTML page to explore in a browser. Screen pictures"
  "open in a window or are written to PNG or SVG files.")
if(PYTHON_MODULE)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "\n"
         "The Python module vector_tools runs the same computations on numpy arrays,\n"
         "with the programs' results byte for byte.")
endif()
# The package's own revision of the release, from the newest entry of the changelog (the package
# test checks that the entry is the release's).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^[a-z0-9.+-]+ \\([^)]+-([^)-]+)\\)")
  message(FATAL_ERROR "cmake/debian/changelog does not begin with an entry: ${newest_entry}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_1})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries the programs link, as the packages that hold them on this system, and
# with the Python module its Python and numpy.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PYTHON_MODULE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${python_package_depends}")
endif()
set(CPACK_STRIP_FILES ON)

# The copyright file in Debian's machine-readable format, its licence text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE has no copyright line followed by the licence text")
endif()
set(copyright_holders "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence_text)
# Each line of the text indented by one blank, an empty line written as " .".
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " licence_text " ${licence_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright
               @ONLY)
# What the script that finishes the package's tree reads (CPack hands it every CPACK_ variable).
set(CPACK_VECTOR_TOOLS_COPYRIGHT ${PROJECT_BINARY_DIR}/debian/copyright)
set(CPACK_VECTOR_TOOLS_DEBIAN ${CMAKE_CURRENT_LIST_DIR}/debian)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_tree.cmake)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
# Paths are matched whole, so the folders of this tree are anchored at its root: a tree that
# itself lies below a folder named build is packed all the same.
string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" source_root "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" binary_root "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
  # The repository, build and output folders, this build folder wherever it lies in the tree.
  "^${source_root}/\\.git(/|$)"
  "^${source_root}/(build|out)(/|$)"
  "^${binary_root}(/|$)"
  "/golden-failures(/|$)"
  # Editors' backups, swap and lock files and settings, tools' caches, patch leftovers.
  "~$"
  "/\\.[^/]*\\.sw[a-p]$"
  "/#[^/]*#$"
  "/\\.#[^/]*$"
  "/\\.(vscode|idea|cache)(/|$)"
  "/compile_commands\\.json$"
  "/__pycache__(/|$)"
  "\\.egg-info(/|$)"
  "\\.py[co]$"
  "\\.(orig|rej)$"
  "/\\.DS_Store$")
include(CPack)
