# The Debian package: `cpack -G DEB` in a build folder makes vector-tools_VERSION_ARCH.deb of
# what `cmake --install` puts in place, below /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vector-tools)
set(CPACK_PACKAGE_VENDOR "Vector tools developers")
set(CPACK_PACKAGE_CONTACT "Vector tools developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "self-organising maps, merge clustering and charts of labelled vectors")
# Lines of the long description, kept within the width that package tools show.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Six command-line programs for a plain-text file of labelled numeric vectors:"
  "mapgen trains a growing self-organising map and writes it with a minimal"
  "spanning tree and a PostScript drawing; mapview shows a trained map;"
  "clusterview draws the tree of a single-linkage merge clustering; vecview"
  "shows the vectors as rows of coloured cells or shade characters; vecps"
  "charts them on a PostScript page; csv2vec turns a table in CSV into a"
  "vector file. Screen pictures open in a window or are written to PNG files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The run-time libraries the programs link, as the packages that hold them on this system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
