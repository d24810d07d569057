# `cpack -G DEB` in a build tree makes the Debian package from what `cmake --install` installs;
# scripts/package.sh does it from a Release build.
set(CPACK_PACKAGE_NAME pictavo)
set(CPACK_PACKAGE_VENDOR "Pictavo developers")
set(CPACK_PACKAGE_CONTACT "Pictavo developers <pictavo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screenshot and screen recorder for the system tray")
set(CPACK_PACKAGE_DESCRIPTION
    "Pictavo waits in the system tray until its shortcut is pressed, then freezes the screen so \
that a region can be picked, marked up and copied, saved as PNG or uploaded. It also records an \
area or the whole screen to MP4 with sound. It needs an X11 session (or XWayland).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pictavo developers <pictavo@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/pictavo/pictavo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links come from dpkg-shlibdeps; the X11 platform plug-in is loaded by
# Qt at run time, so no linked library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)

include(CPack)
