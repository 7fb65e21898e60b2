# tw_write_man_pages(DEST prefix): fills in the man page sources of this
# folder for an installation under `prefix` and writes them into
# DEST/man<section>/. Used by the build (for build/man) and by the install
# (for the prefix and DESTDIR of that install), so that the folders the
# pages name are those of the installation.
#
# Needs: TW_MAN_SOURCE_DIR, TW_MAN_PAGES (page names: twtools.1 ...),
# PROJECT_VERSION, TW_RELEASE_DATE, TW_INSTALL_BINDIR, TW_INSTALL_DATADIR
# (the GNUInstallDirs folders, relative or absolute).
function(tw_write_man_pages dest prefix)
  foreach(kind BINDIR DATADIR)
    if(IS_ABSOLUTE "${TW_INSTALL_${kind}}")
      set(dir "${TW_INSTALL_${kind}}")
    else()
      set(dir "${prefix}/${TW_INSTALL_${kind}}")
    endif()
    set(TW_${kind} "${dir}")
  endforeach()
  set(TW_DATADIR "${TW_DATADIR}/tidewire")
  set(written)
  foreach(page ${TW_MAN_PAGES})
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section "${page}")
    if(EXISTS "${TW_MAN_SOURCE_DIR}/${page}.in")
      configure_file("${TW_MAN_SOURCE_DIR}/${page}.in" "${dest}/man${section}/${page}" @ONLY)
    else()  # a page that another one holds: a link to it
      file(STRINGS "${TW_MAN_SOURCE_DIR}/${page}.link" target LIMIT_COUNT 1)
      file(MAKE_DIRECTORY "${dest}/man${section}")
      file(CREATE_LINK "${target}" "${dest}/man${section}/${page}" SYMBOLIC)
    endif()
    list(APPEND written "${dest}/man${section}/${page}")
  endforeach()
  set(TW_MAN_WRITTEN "${written}" PARENT_SCOPE)
endfunction()
