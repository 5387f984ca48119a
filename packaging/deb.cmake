# The Debian package, made by CPack's DEB generator from the install rules
# above: whatever `make install` puts under the prefix is what the package
# holds under /usr, so a program or data file added to the install rules is
# packaged with no change here. `make deb` builds it in build-deb/.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telmix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Telmix developers")
set(CPACK_PACKAGE_CONTACT "${TELMIX_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TELMIX_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the HP48 calculator's pictures (GROBs)")
set(CPACK_PACKAGE_DESCRIPTION
  "Telmix edits the graphics objects (GROBs) of the HP48 calculator: one\n"
  "monochrome picture of 131 x 64 pixels, the calculator's screen, drawn with\n"
  "brushes, shapes and the calculator's own font, turned, flipped and\n"
  "zoomed, saved as the calculator's ASCII GROB file or sent to it over a\n"
  "serial cable.\n"
  "\n"
  "Also included: telmix-convert, which turns photos (JPEG, PNG, WebP, GIF,\n"
  "BMP, TIFF, HEIC, AVIF) and PBM and PCX pictures into GROBs and back,\n"
  "telmix-link, which sends GROBs to the calculator and gets\n"
  "them back by its own Kermit or XModem, and telmix-play, which runs the\n"
  "editor without a window from a script of keys and clicks.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)           # telmix_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)           # Depends: from the binaries
# and libcups, which no binary names: it is opened on the first print to a
# CUPS queue (the version is the one its symbols file gives the procedures used).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 1.4.0)")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# The files are installed under DESTDIR, as `make install DESTDIR=...` does:
# install steps that register the MIME type or the desktop entry on the
# running system leave the staged tree alone then. The package itself never
# runs them: shared-mime-info and desktop-file-utils watch
# /usr/share/mime/packages and /usr/share/applications with dpkg triggers.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian's own part of the tree: compressed manual pages, the copyright file
# from LICENSE, the changelog and lintian's overrides.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/deb-stage.cmake)
set(CPACK_TELMIX_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_TELMIX_RELEASE_DATE ${TELMIX_RELEASE_DATE})
set(CPACK_TELMIX_HOMEPAGE ${TELMIX_HOMEPAGE})
include(CPack)
