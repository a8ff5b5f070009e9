# Where an install puts the app, below the prefix (GNUInstallDirs), and the same places seen from the program's
# folder: the program finds its data relative to itself, so an install works wherever its tree is unpacked.
#
#   QD_APP_ID               the desktop id: desktop entry, metainfo and icon names, the window's desktop file name
#   QD_INSTALL_PROGRAM_DIR  the program                                   bin
#   QD_INSTALL_DATA_DIR     its own architecture-independent data:        share/quenderhofs-deli
#                           the information file and resources
#   QD_INSTALL_PLUGIN_DIR   plugins the program loads (architecture-      lib/quenderhofs-deli/plugins
#                           dependent), one file or folder per plugin
#   the desktop's shared folders: share/applications, share/metainfo, share/icons/hicolor
#
#   QD_DATA_DIR_FROM_PROGRAM, QD_ICONS_DIR_FROM_PROGRAM, QD_PLUGIN_DIR_FROM_PROGRAM: relative to the program's folder
include(GNUInstallDirs)

# Reverse DNS on the deli's domain, like the keychain's service names.
set(QD_APP_ID com.quenderhofsdeli.Deli)

set(QD_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
set(QD_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quenderhofs-deli)
set(QD_INSTALL_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/quenderhofs-deli/plugins)

function(qd_path_from_program out to)
  file(RELATIVE_PATH relative ${CMAKE_INSTALL_FULL_BINDIR} ${to})
  set(${out} ${relative} PARENT_SCOPE)
endfunction()
qd_path_from_program(QD_DATA_DIR_FROM_PROGRAM ${CMAKE_INSTALL_FULL_DATADIR}/quenderhofs-deli)
qd_path_from_program(QD_ICONS_DIR_FROM_PROGRAM ${CMAKE_INSTALL_FULL_DATADIR}/icons)
qd_path_from_program(QD_PLUGIN_DIR_FROM_PROGRAM ${CMAKE_INSTALL_FULL_LIBDIR}/quenderhofs-deli/plugins)
