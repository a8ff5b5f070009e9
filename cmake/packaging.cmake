# A Debian package of the install (cmake/install_layout.cmake), made by `cpack -G DEB` in a build folder. Its
# dependencies are what dpkg-shlibdeps finds the program linked against, plus what it only opens at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenderhofs-deli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quenderhof's Deli")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Order from Quenderhof's Deli for pickup")
set(QD_PACKAGE_MAINTAINER "Quenderhof's Deli <apps@quenderhofsdeli.com>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QD_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Browse the deli's menu, build a sandwich, keep a bag, favourites and usuals,
check out with a pickup time and pay on the deli's payment page in the
browser, then follow the order until it is ready.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened, not linked: the DejaVu faces the app draws with, the deli's time zone, the authorities its HTTPS trusts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, tzdata, ca-certificates")
# The desktop's text, motion and proxy settings (libproxy reads GNOME's through its plugin), and a keyring for the
# checkout's secrets.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gsettings-desktop-schemas, libproxy1-plugin-gsettings, gnome-keyring")
# Packaging takes what the build made: without this, cpack first has make look over every test program in the
# build folder again, which took most of its time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
